#pragma once
// Keys as the BIOS gives them: scan codes of the extended keys (which arrive
// after a character 0), characters, and whole key values (scan * 256 + character).
#include <cstdint>

inline constexpr uint8_t ScanUp = 0x48, ScanDown = 0x50, ScanLeft = 0x4B, ScanRight = 0x4D;
inline constexpr uint8_t ScanHome = 0x47, ScanEnd = 0x4F, ScanPgUp = 0x49, ScanPgDn = 0x51;
inline constexpr uint8_t ScanInsert = 0x52, ScanDelete = 0x53;
inline constexpr uint8_t ScanCtrlLeft = 0x73, ScanCtrlRight = 0x74;
inline constexpr uint8_t ScanCtrlUp = 0x8D, ScanCtrlDown = 0x91;
inline constexpr uint8_t ScanCtrlPgUp = 0x84, ScanCtrlPgDn = 0x76;
inline constexpr uint8_t ScanCtrlHome = 0x77, ScanCtrlEnd = 0x75;
inline constexpr uint8_t ScanF2 = 0x3C, ScanF3 = 0x3D;

inline constexpr uint8_t CharCtrlA = 0x01, CharBackspace = 0x08, CharTab = 0x09;
inline constexpr uint8_t CharEnter = 0x0D, CharCtrlN = 0x0E, CharCtrlP = 0x10;
inline constexpr uint8_t CharEsc = 0x1B, CharSpace = 0x20;

inline constexpr uint16_t KeyTab = 0x0F09, KeyEnter = 0x1C0D, KeyEsc = 0x011B;
