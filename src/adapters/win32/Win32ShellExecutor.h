#pragma once

#include "platform/DocumentOpener.h"
#include "services/ShellExecutor.h"

#include <filesystem>
#include <string>

namespace quintarn {

// The Windows shell itself: ShellExecuteW with the verb, file, parameters, working folder and
// show command exactly as given (an empty text stays empty), owned by the desktop window. When
// the shell answers that no program is associated with the file (SE_ERR_NOASSOC), it offers the
// shell's Open With dialog for that file: rundll32 runs shell32's OpenAs_RunDLL in a new process,
// shown normally and not waited for. Nothing goes through a command interpreter.
//
// A program (an .exe opened with "Open" or no verb) is started as the shell starts it, by its
// path with the parameters after it, but without a console window: Reelkiln.exe is a console
// program, for scripts, and started from the time-lapse window it shows its own window only. The
// shell's way is kept for anything the direct start refuses (a program that asks to run elevated).
//
// RunShellExecute reports nothing and never throws: a missing file, a refused start, text that is
// not valid UTF-8 or an Open With dialog that cannot be started all leave the caller going on as
// after a success.
//
// openDocument asks the shell for the file's default verb (ShellExecuteExW) and says why it did
// not open: the shell tells at once, so `whenNotOpened` is never called. It shows no error box and
// offers no Open With dialog; the caller says what went wrong. A relative name is made absolute
// first: the shell would resolve it against a working folder of its choosing.
class Win32ShellExecutor final : public ShellExecutor, public DocumentOpener {
public:
    // The program that shows the Open With dialog: rundll32.exe in the system folder.
    Win32ShellExecutor();
    // For tests: another program stands in for rundll32 and is given the same command line.
    explicit Win32ShellExecutor(std::filesystem::path openWithProgram);

    void RunShellExecute(const std::string& sTopic, const std::string& sFile, const std::string& sParams,
                         const std::string& sDirectory, int nShowCmd) override;
    DocumentOpening openDocument(const std::string& file, WhenNotOpened whenNotOpened) override;

private:
    // Starts `program` by its path with `arguments` after it on its command line, in `directory`
    // (the caller's when empty), not waited for; whether it started.
    static bool startUnwatched(const std::wstring& program, const std::wstring& arguments,
                               const std::wstring& directory, int showCommand, unsigned long flags);
    void offerOpenWith(const std::wstring& file) const;

    std::filesystem::path openWithProgram_;
};

}  // namespace quintarn
