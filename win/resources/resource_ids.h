/* Ids of the program's resources, menu items and controls; read by the resource compiler
   and by the C++ code. */
#pragma once

/* Icons: the main window's, and the ".zr" documents' (the program file's second icon). */
#define IDI_PLAYER 140
#define IDI_DOCUMENT 141

/* Main window controls. */
#define IDC_PLAY 201
#define IDC_OPEN 203

/* Menu "MAINMENU". */
#define IDM_OPEN 210
#define IDM_EXIT 211
#define IDM_EQUALIZER 212
#define IDM_PLAYLIST 213
#define IDM_OPTIONS 215
#define IDM_PLAY 216
#define IDM_ABOUT 217
#define IDM_CONTACT 218
#define IDM_BUGS 219
#define IDM_STOP 220

/* Commands of the keys in "MAINKEYS" that have no menu item: seeks by one and by ten frames. */
#define IDM_BACK_ONE 221
#define IDM_FORWARD_ONE 222
#define IDM_BACK_TEN 223
#define IDM_FORWARD_TEN 224

/* Options dialog and its controls. */
#define IDD_OPTIONS 102
#define IDC_MONO 105
#define IDC_UNPACK_TO_FILE 106
#define IDC_ASK_NAME 107
#define IDC_FILE_OPTIONS_GROUP 108
#define IDC_OUTPUT_GROUP 109
#define IDC_PRIORITY_GROUP 110
#define IDC_RATE_11025 111
#define IDC_RATE_22050 112
#define IDC_RATE_44100 113
#define IDC_TYPE_ORIGINAL 114
#define IDC_TYPE_WAV8 115
#define IDC_TYPE_WAV16 116
#define IDC_TYPE_AU 117
#define IDC_PRIORITY_NORMAL 118
#define IDC_PRIORITY_HIGH 119
#define IDC_PRIORITY_HIGHEST 120

/* "Unpacking to file" progress dialog. */
#define IDD_PROGRESS 103
#define IDC_PROGRESS_TEXT 130

/* "Edit/Insert item" dialog of the play list. */
#define IDD_EDIT_ITEM 104
#define IDC_ITEM_FILE_LABEL 131
#define IDC_ITEM_COMMENT_LABEL 132
#define IDC_ITEM_FILE 133
#define IDC_ITEM_COMMENT 134
#define IDC_ITEM_BROWSE 204
