#include "reelkiln/ReelkilnProgram.h"

#include "base/StaleTemporaries.h"
#include "base/TerminationSignals.h"
#include "reelkiln/CommandLine.h"
#include "reelkiln/HeadlessEncoding.h"
#include "reelkiln/ProgramFolderLayout.h"
#include "reelkiln/ReelkilnError.h"
#include "reelkiln/VideoOutputFile.h"

#include <chrono>
#include <stop_token>

extern "C" {
#include <libavutil/log.h>
}

namespace quintarn::reelkiln {

int ReelkilnProgram::run(const std::vector<std::string>& arguments, ProgressWindow* window, std::ostream& out,
                         std::ostream& err, bool errIsTerminal)
{
    const CommandLineParse parsed = CommandLine::parse(arguments);
    if (!parsed.options) {
        err << "Reelkiln: " << parsed.error << "\nTry 'Reelkiln --help'.\n";
        return badArgumentsExitCode;
    }
    const CommandLineOptions& options = *parsed.options;
    if (options.help) {
        out << CommandLine::usage();
        return 0;
    }
    // The encoder's own chatter is of no use to the user; its errors come back as error codes.
    av_log_set_level(AV_LOG_ERROR);

    EncodingSettings settings;
    try {
        settings = ProgramFolderLayout::settingsFor(options, ProgramFolderLayout::programFolder());
    } catch (const ReelkilnError& error) {
        err << "Reelkiln: " << error.what() << '\n';
        return failedExitCode;
    }

    // The stand-ins of encodes that a kill or a power cut cut short, in the videos' folder only.
    for (const std::string& name :
         removeStaleTemporaries(settings.defaultOutputFolder, &VideoOutputFile::isStandInName,
                                staleTemporaryCutOff(std::chrono::system_clock::now()))) {
        err << "Reelkiln: removed " << name << ", left unfinished by an encode that was ended\n";
    }

    // Before any other thread starts: Ctrl+C or a termination signal cancels the video instead
    // of leaving an unfinished file.
    std::stop_source stop;
    TerminationSignals terminationSignals([&](int) {
        stop.request_stop();
        if (window != nullptr) {
            window->closeFromAnyThread();
        }
    });

    bool withWindow = window != nullptr && !options.noWindow;
    if (withWindow && !window->canShow()) {
        err << "Reelkiln: no display to show a window on; working without one\n";
        withWindow = false;
    }
    int exitCode = 0;
    if (withWindow) {
        exitCode = window->run(settings);
    } else {
        const auto style = errIsTerminal ? StreamProgressReporter::Style::RewrittenLine
                                         : StreamProgressReporter::Style::Lines;
        exitCode = HeadlessEncoding::run(settings, err, out, style, stop.get_token()).exitCode();
    }
    if (terminationSignals.received() != 0 && exitCode != 0) {
        return 128 + terminationSignals.received();
    }
    return exitCode;
}

}  // namespace quintarn::reelkiln
