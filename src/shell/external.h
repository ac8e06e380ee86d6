#pragma once
// Running the text editor and the script compiler on the script file that a
// KRE reference names.
#include <string>

// The argument the child gets for a text: the script file of the reference.
std::string ScriptArgument(const std::string& text);

// Runs the program with the script file of the text as its one argument, with
// the screen saved and given back; with wait, the author presses Enter first.
// A program that does not exist makes it do nothing.
void RunExternal(const std::string& program, const std::string& text, bool wait);

// Tells the author that the program could not be started (a DOS error code).
void ReportExecFailure(int startError);

// The text editor to run: the configured one, or when that does not exist the
// one the environment names; empty when there is none.
std::string TextEditorProgram();

// The script compiler of the map editor: "KRC.EXE" in the current directory.
inline constexpr const char* MapScriptCompiler = "KRC.EXE";

// Lets the line editor's F2 and F3 reach the external programs.
void InstallExternalPrograms();
