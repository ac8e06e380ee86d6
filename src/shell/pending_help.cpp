// Placeholder definitions until the help viewer lands; the change that brings
// it deletes this file.
#include "shell/help.h"

const char* const HelpTopics[HelpTopicCount] = {};
void ShowHelp() {}
