#pragma once
// The progress window: a title and a bar of 50 cells with a percentage.
#include <cstdint>
#include <string_view>

void OpenProgress(std::string_view title);
void ShowProgress(int32_t done, int32_t total);
void CloseProgress();

void ResetProgressState();
