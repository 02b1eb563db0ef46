// Resource identifiers of orvel3.exe, shared by orvel3.rc and the window code.
#pragma once

// The program icon has the lowest number, so the shell shows it for the file.
#define IDI_ORVEL3 1

#define IDI_PLAY 201
#define IDI_PAUSE 202
#define IDI_STOP 203
#define IDI_BACK 204
#define IDI_FORWARD 205
#define IDI_OPEN 206
#define IDI_NEW 207
#define IDI_SAVE 208
#define IDI_RANDOM 209

#define IDB_SKIN 300

// The common controls of version 6, activated around what shows them (not the process's own
// manifest, 1: that would load the library before the first paint). 3: no loader reads it.
#define IDR_STYLED_CONTROLS 3
