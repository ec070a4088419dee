// Numbers of the dialogs and controls in selvage.rc that the code refers to.
#pragma once

#define IDD_UNSUPPORTED_PROCESSOR 131
#define IDC_DONT_REMIND 580

// The make-work-path dialog (its controls are named in paths/create_path_dialog.h).
#define IDD_CREATE_PATH 226
#define IDC_PATH_PREVIEW 1905
#define IDC_CHOKE_EDIT 1908
#define IDC_TOLERANCE_EDIT 1919
#define IDC_CHOKE_SLIDER 1920
#define IDC_TOLERANCE_SLIDER 1921
#define IDC_CREATE_PATH_ICON 1923
#define IDC_PATH_FROM_CHANNEL 1943
#define IDC_PATH_FROM_SELECTION 1944

// The Choke command's dialog (its controls are named in tools/choke_dialog.h).
#define IDD_CHOKE 191
#define IDC_CHOKE_ICON 1906
#define IDC_CHOKE_AMOUNT_EDIT 1908
#define IDC_CHOKE_AMOUNT_SLIDER 1924
