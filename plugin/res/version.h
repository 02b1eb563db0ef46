/* Version of finchplug.dll, shared by its resource script and its code. */
#ifndef FINCHPLUG_VERSION_H
#define FINCHPLUG_VERSION_H

#define FINCHPLUG_VERSION_NUMBERS 1, 0, 0, 0
#define FINCHPLUG_VERSION_TEXT "1.00"
#define FINCHPLUG_DESCRIPTION "An Zorvak3 plugin."
#define FINCHPLUG_COMPANY "Zorvak3 Team"
/* The type library's version, as registration writes it. */
#define FINCHPLUG_TYPELIB_MAJOR 1
#define FINCHPLUG_TYPELIB_MINOR 0
#define FINCHPLUG_TYPELIB_LCID 0x0409

#endif
