/* The class, interface and type library identifiers: generated once, read by the IDL and the code. */
#ifndef PATHFINCH_IDS_H
#define PATHFINCH_IDS_H

/* The IDL's uuid() and the tests read these as written, without spaces. */
// clang-format off
#define PATHFINCH_LIBID D80996FD-0070-4651-BB14-7615FE837303
#define PATHFINCH_IID E882BAC3-CF4B-41A5-9A06-6C3B9782B24C
#define PATHFINCH_CLSID 231F9AA8-3692-438F-9304-960CBDCFCB7C
// clang-format on

#define PATHFINCH_PROGID "Pathfinch.clsPathfinch"

#endif
