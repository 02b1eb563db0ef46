// Version of setup.exe, shared by its resource script and its code; the number is the release's.
#pragma once
#include "orvel_version.h"

#define SETUP_VERSION_NUMBERS ORVEL_RELEASE_NUMBERS
#define SETUP_VERSION_TEXT ORVEL_RELEASE_TEXT
#define SETUP_PRODUCT_NAME "Zorvak3"
#define SETUP_DESCRIPTION "Zorvak3 Setup Launcher"
#define SETUP_COMPANY ORVEL_RELEASE_COMPANY
#define SETUP_COPYRIGHT ORVEL_RELEASE_COPYRIGHT
