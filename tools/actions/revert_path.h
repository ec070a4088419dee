#pragma once
// The document's path as the revert actions see it: each revert action holds a path of its
// own, created empty, and every toggle swaps it with the document's, so doing a revert removes
// the path and undoing it brings the path back.
//
// The path model lives above the mask tools, so it reaches the revert actions through this
// hook: the application installs a factory (SetRevertPathFactory) whose holders swap their
// path with the document's one. Without a factory the revert actions hold no path and the
// swap does nothing.
//
// Process-wide, like the document's one path. Host thread only.

#include <cstdint>
#include <functional>
#include <memory>

class IRevertPath {
public:
    virtual ~IRevertPath() = default;
    // Exchanges the held path with the document's path and redraws what shows it.
    virtual void SwapWithDocument() = 0;
    // The held path's memory: 16 + 56 per element.
    virtual uint32_t MemorySize() const = 0;
};

using TRevertPathFactory = std::function<std::unique_ptr<IRevertPath>()>;

// Installs the factory of empty paths (an empty function removes it).
void SetRevertPathFactory(TRevertPathFactory factory);
// A new empty path, or null while no factory is installed.
std::unique_ptr<IRevertPath> NewRevertPath();
