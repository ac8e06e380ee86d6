#pragma once
// The help viewer: the topic of the current mode from tessamir.hlp.
#include <cstdint>

inline constexpr int HelpTopicCount = 9;
// Topic keys by CurMode, each at most 8 characters.
extern const char* const HelpTopics[HelpTopicCount];

void ShowHelp();
