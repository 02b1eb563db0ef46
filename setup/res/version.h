// Version of setup.exe, shared by its resource script and its code.
#pragma once

#define SETUP_VERSION_NUMBERS 3, 0, 0, 0
#define SETUP_VERSION_TEXT "3.0.0.0"
#define SETUP_PRODUCT_NAME "Zorvak3"
#define SETUP_DESCRIPTION "Zorvak3 Setup Launcher"
#define SETUP_COMPANY "Zorvak3 Team"
#define SETUP_COPYRIGHT "Copyright (C) 2026 Zorvak3 Team"
