// Numbers of the dialogs and controls in selvage.rc that the code refers to.
#pragma once

#define IDD_UNSUPPORTED_PROCESSOR 131
#define IDC_DONT_REMIND 580
