/* Version of finchplug.dll, shared by its resource script and its code. Its numbers are the
   plug-in's interface version, set once in the build (see orvel_version.h). */
#ifndef FINCHPLUG_VERSION_H
#define FINCHPLUG_VERSION_H
#include "orvel_version.h"

#define FINCHPLUG_VERSION_NUMBERS FINCHPLUG_INTERFACE_NUMBERS
#define FINCHPLUG_VERSION_TEXT FINCHPLUG_INTERFACE_TEXT
#define FINCHPLUG_DESCRIPTION "An Zorvak3 plugin."
#define FINCHPLUG_COMPANY ORVEL_RELEASE_COMPANY
/* The type library's locale, as registration writes it (its version comes with the rest). */
#define FINCHPLUG_TYPELIB_LCID 0x0409

#endif
