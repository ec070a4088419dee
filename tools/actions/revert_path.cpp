/*
 * Keeps one process-wide factory in a function-local static, which NewRevertPath calls only when
 * it is set.
 */
#include "tools/actions/revert_path.h"

namespace {

TRevertPathFactory& Factory() {
    static TRevertPathFactory factory;
    return factory;
}

} // namespace

void SetRevertPathFactory(TRevertPathFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<IRevertPath> NewRevertPath() {
    return Factory() ? Factory()() : nullptr;
}
