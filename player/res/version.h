// Version of orvel3.exe, shared by its resource script and its code; the number is the release's.
#pragma once
#include "orvel_version.h"

#define ORVEL_VERSION_NUMBERS ORVEL_RELEASE_NUMBERS
#define ORVEL_VERSION_TEXT ORVEL_RELEASE_TEXT
#define ORVEL_PRODUCT_NAME "Zorvak3"
#define ORVEL_DESCRIPTION "Zorvak MP3 player"
#define ORVEL_COMPANY ORVEL_RELEASE_COMPANY
#define ORVEL_COPYRIGHT ORVEL_RELEASE_COPYRIGHT
