// Version of orvel3.exe, shared by its resource script and its code.
#pragma once

#define ORVEL_VERSION_NUMBERS 3, 0, 0, 0
#define ORVEL_VERSION_TEXT "3.0.0.0"
#define ORVEL_PRODUCT_NAME "Zorvak3"
#define ORVEL_DESCRIPTION "Zorvak MP3 player"
#define ORVEL_COMPANY "Zorvak3 Team"
#define ORVEL_COPYRIGHT "Copyright (C) 2026 Zorvak3 Team"
