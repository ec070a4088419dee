#pragma once
// The platform inside a Windows host. Only this folder and ui/win32 include <windows.h>.

#include "platform/platform.h"

namespace platform {

// Records the DLL's module handle (its resources and its folder); called from DllMain.
void SetModuleHandle(void* module);

class Win32Platform final : public IPlatform {
public:
    MessageAnswer ShowMessage(const std::u16string& text, MessageKind kind,
                              MessageButtons buttons) override;
    void Beep() override;
    uint32_t Milliseconds() override;
    bool IsEscapeNext() override;
    bool IsKeyDown(int virtualKey) override;
    bool IsKeyToggled(int virtualKey) override;
    std::optional<uint16_t> KeyLeftOfOne() override;
    char16_t ShiftedCharacter(uint16_t virtualKey) override;
    uint32_t DoubleClickMilliseconds() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void SetCursor(int cursorResource) override;
    ProcessorId Processor() override;
    int DisplayBitsPerPixel() override;
    std::optional<uint32_t> ReadUserValue(const std::u16string& name) override;
    void WriteUserValue(const std::u16string& name, uint32_t value) override;
    std::filesystem::path ApplicationDataFolder() override;
    std::filesystem::path ModuleFolder() override;
    bool OpenWithShell(const std::filesystem::path& file) override;
    int RunDialog(IDialogModel& model) override;
    void PrepareControls() override;
    std::string InterfaceLanguage() override;
    std::optional<std::filesystem::path> AskFile(const FileDialog& request) override;
    std::string SystemErrorText(uint32_t code) override;
    void GuardHostWindow(const HostWindowWarnings& warnings) override;
    void ReleaseHostWindow() override;
    PointerSample SamplePointer() override;

private:
    int waitDepth_ = 0;
    void* replacedCursor_ = nullptr; // the cursor handle the wait cursor took the place of
};

} // namespace platform
