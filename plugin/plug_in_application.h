#pragma once
// TPlugInApplication: an application that lives inside a plug-in call. Its message loop is
// nested in the host's call and runs over the process's session backend; the memory reserve is
// held from the loop's start so that a message can still be shown when memory runs out.

#include "plugin/application.h"

class TPlugInApplication : public FApplication {
protected:
    int RunMessageLoop() override;
};
