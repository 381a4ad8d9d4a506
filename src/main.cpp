// Wires the program to its back ends: Qt Widgets for the forms and the clipboard, the first
// window-system back end of the build that serves the session (X11) for the other windows
// and the keystrokes, POSIX for files, the session, the clock, folders and starting
// programs.

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/startup.h"
#include "app/wiring.h"
#include "back_ends.h"
#include "platform/posix/posix_directory_lister.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_programs.h"
#include "platform/posix/posix_session.h"
#include "platform/posix/system_clock.h"
#include "platform/qt/font_configuration.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/speechd/speechd_speech.h"
#include "predict/threaded_source.h"
#ifdef QUOVEL_PREDICTION
#include "platform/presage/presage_predictor.h"
#endif
#ifdef QUOVEL_ATSPI
#include "platform/atspi/atspi_text_reader.h"
#endif

namespace {

constexpr int kUsageError = 2;

int RefuseCommandLine(const QString& error) {
    std::fprintf(stderr, "quovel: %s\nTry 'quovel --help' for more information.\n",
                 qUtf8Printable(error));
    return kUsageError;
}

// What the command line asked for: an answer to give at once (with its exit status), or
// the keyboard to start, with the additions it switched off for this run (quovel.conf
// keeps its own values).
struct CommandLine {
    std::optional<int> Answered;
    quovel::AdditionsOverrides Overrides;
};

// Answers --help and --version, and refuses what it does not know, before anything opens
// a display or reads the settings: these must work over ssh and in a package build. Read
// without an application object, whose set-up would delay every start; only the help text
// needs one, for the program's name.
CommandLine ReadCommandLine(int argc, char* argv[]) {
    QStringList arguments;
    arguments.reserve(argc);
    // As the application object would decode them.
    for (int i = 0; i < argc; ++i) arguments.push_back(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    // "-platform" reads as one unknown option, not as eight unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        "An on-screen keyboard: type into the application you were working in by pointing.");
    const QCommandLineOption help({"h", "help"}, "Show this help and exit.");
    const QCommandLineOption version({"v", "version"}, "Show the program's version and exit.");
    const QCommandLineOption noDwellProgress(
        "no-dwell-progress",
        "Do not fill the key under the pointer while a hover dwell runs, for this run only "
        "(quovel.conf: dwell-progress=off).");
    const QCommandLineOption noPassesSpin(
        "no-passes-spin",
        "Give the Delay Time dialog's passes box no spin arrows, for this run only "
        "(quovel.conf: passes-spin=off).");
    for (const QCommandLineOption& option : {help, version, noDwellProgress, noPassesSpin})
        parser.addOption(option);
    CommandLine line;
    if (!parser.parse(arguments)) {
        line.Answered = RefuseCommandLine(parser.errorText());
        return line;
    }
    if (parser.isSet(help)) {
        QCoreApplication answering(argc, argv);
        QCoreApplication::setApplicationName("quovel");
        QCoreApplication::setApplicationVersion(QUOVEL_VERSION);
        std::fputs(qUtf8Printable(parser.helpText()), stdout);
        line.Answered = 0;
    } else if (parser.isSet(version)) {
        std::printf("Quovel %s\n", QUOVEL_VERSION);
        line.Answered = 0;
    } else if (!parser.positionalArguments().isEmpty()) {
        line.Answered = RefuseCommandLine(
            QString("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    }
    if (parser.isSet(noDwellProgress)) line.Overrides.DwellProgress = false;
    if (parser.isSet(noPassesSpin)) line.Overrides.PassesSpinButton = false;
    return line;
}

// The language the locale names for messages ("es" of "es_ES.UTF-8"); empty for none.
std::string LocaleLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (value.isEmpty()) continue;
        const QByteArray language = value.left(value.indexOf('_')).left(value.indexOf('.'));
        return language == "C" || language == "POSIX" ? std::string() : language.toStdString();
    }
    return {};
}

// The engine on a thread of its own, its answers run by the Qt event loop.
quovel::SuggestionSourceMaker PredictionMaker() {
#ifdef QUOVEL_PREDICTION
    return [](const quovel::PredictorSettings& settings, quovel::SuggestionAnswer answer) {
        auto post = [](std::function<void()> task) {
            QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
        };
        // The target's own text before its caret, over the accessibility bus.
        std::unique_ptr<quovel::TargetTextReader> reader;
#ifdef QUOVEL_ATSPI
        reader = std::make_unique<quovel::AtspiTextReader>();
#endif
        return std::make_unique<quovel::ThreadedSource>(
            [settings] { return quovel::OpenPresagePredictor(settings); }, post, std::move(answer),
            std::move(reader));
    };
#else
    return {};
#endif
}

// The first back end that serves this session; nullptr, after saying why each could not,
// when none does.
std::unique_ptr<quovel::WindowSystemBackEnd> ComposeWindowSystem() {
    const std::vector<quovel::BackEndEntry> backEnds = quovel::BuiltBackEnds();
    if (backEnds.empty()) {
        std::fputs(
            "quovel: this build has no window-system back end (X11 was not found when it "
            "was configured)\n",
            stderr);
        return nullptr;
    }
    for (const quovel::BackEndEntry& backEnd : backEnds) {
        quovel::Result<std::unique_ptr<quovel::WindowSystemBackEnd>> composed = backEnd.Compose();
        if (composed) return std::move(*composed);
        if (backEnds.size() == 1)
            std::fprintf(stderr, "quovel: %s\n", composed.Error().Reason.c_str());
        else
            std::fprintf(stderr, "quovel: %s: %s\n", backEnd.Name, composed.Error().Reason.c_str());
    }
    return nullptr;
}

}  // namespace

int main(int argc, char* argv[]) {
    const CommandLine line = ReadCommandLine(argc, argv);
    if (line.Answered) return *line.Answered;
    quovel::qt::FontConfigurationReader fonts;
    std::unique_ptr<quovel::WindowSystemBackEnd> windowSystem = ComposeWindowSystem();
    if (!windowSystem) return 1;
    // The keyboard's own windows live on the same window system as the others: a Wayland
    // compositor, for one, would hide the other programs' windows from them. Told by
    // argument, not by the environment, which the programs the keyboard starts inherit as
    // the keyboard got it.
    const std::string platform = windowSystem->ToolkitPlatform();
    std::vector<char> platformName(platform.begin(), platform.end());
    platformName.push_back('\0');
    char platformOption[] = "-platform";
    std::vector<char*> qtArguments(argv, argv + argc);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qtArguments.insert(qtArguments.begin() + (argc > 0 ? 1 : 0),
                           {platformOption, platformName.data()});
    int qtArgumentCount = static_cast<int>(qtArguments.size());
    qtArguments.push_back(nullptr);
    QApplication application(qtArgumentCount, qtArguments.data());
    fonts.Wait();

    quovel::PosixFileStore files;
    quovel::SystemClock clock;
    quovel::PosixSession session;
    quovel::qt::QtToolkit toolkit(windowSystem->Events(), windowSystem->Backgrounds(),
                                  windowSystem->Highlights());
    quovel::qt::QtClipboard clipboard;
    quovel::PosixProgramStarter programs;
    quovel::PosixDirectoryLister directories;
    quovel::XdgWebPageOpener web;
    quovel::Services services{toolkit,
                              windowSystem->Windows(),
                              windowSystem->Keys(),
                              files,
                              clock,
                              session,
                              clipboard,
                              programs,
                              directories,
                              web};

    quovel::SpeechDispatcher speech;

    quovel::Program program(services);
    program.Speaker = &speech;
    program.ExtrasOverrides = line.Overrides;
    program.Prediction.MakeSource = PredictionMaker();
#ifdef QUOVEL_PREDICTION
    program.Prediction.LoadEngine = quovel::PresageInstalled;
#endif
    program.Prediction.LocaleLanguage = LocaleLanguage();
    quovel::WireQuovelM(program);
    toolkit.Dispatch([&program] { quovel::Load(program); });
    if (program.Ended || toolkit.Ended()) return toolkit.ExitStatus();
    toolkit.Dispatch([&program] { program.Main.Show(); });
    return QApplication::exec();
}
