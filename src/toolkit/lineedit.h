#pragma once
// The single-line editor and the input box.
#include <cstdint>
#include <string>

// Edits a text in a field of max cells at the console cursor; the initial text on Esc.
std::string EditLine(const std::string& initial, uint8_t max);
// The same in a centred box with a title and a prompt.
std::string InputBox(const std::string& title, const std::string& prompt,
                     const std::string& initial, uint8_t max);

// F2 hands the text being edited to the text editor, F3 to the script
// compiler. Running them is the program's business above the toolkit, which
// sets the runner; without one both keys do nothing.
enum class LineProgram { TextEditor, ScriptCompiler };
using LineProgramRunner = void (*)(LineProgram program, const std::string& text);
void SetLineProgramRunner(LineProgramRunner runner);
