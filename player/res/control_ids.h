/* The player window's control identifiers and its tray icon's message, written once: the window
   code, the test driver and the Wine tests (which read the IDC_ lines of this file) share them. */
#ifndef ORVEL_CONTROL_IDS_H
#define ORVEL_CONTROL_IDS_H

#define IDC_PLAY 100
#define IDC_COMMAND1 101 /* Open */
#define IDC_COMMAND2 102 /* Stop */
#define IDC_COMMAND3 103 /* close */
#define IDC_COMMAND4 104 /* Back */
#define IDC_COMMAND5 105 /* Pause */
#define IDC_COMMAND6 106 /* Forward */
#define IDC_COMMAND7 107 /* New playlist */
#define IDC_COMMAND8 108 /* Save playlist */
#define IDC_CHECK1 109   /* Randomize playlist */
#define IDC_PLAYLIST 110
#define IDC_POS 111
#define IDC_PLAYTIME 112
#define IDC_ANALYSER 113
#define IDC_OUT 114
#define IDC_PLAYLIST_BAR 115 /* the list's scroll bar, beside it */

/* What the tray icon sends its window for a mouse action on it. */
#define ORVEL_TRAY_MESSAGE (WM_APP + 1)

#endif
