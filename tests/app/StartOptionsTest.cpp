// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "SettingsPlace.h"

#include <QTest>

#include <map>
#include <sstream>

using namespace quilmo;
using Action = StartOptions::Action;

// Lets Qt Test carry the enum in a data column and fetch it again. The macro has to stand at
// global scope, after the type is defined.
Q_DECLARE_METATYPE(StartOptions::Action)

namespace {

StartOptions parse(const QStringList& arguments)
{
    // toStdString() gives UTF-8, which is enough for the rows below. fileNamesKeepTheirBytes()
    // calls parseCommandLine() directly, since bytes that are not valid UTF-8 would not survive a
    // QString.
    std::vector<std::string> list;
    for (const QString& argument : arguments)
        list.push_back(argument.toStdString());
    return parseCommandLine(list);
}

} // namespace

// Checks what the program decides before it opens a window: how arguments become StartOptions,
// whether there is a display, what is printed with which exit status, and which folder holds the
// user's settings. The functions tested take their surroundings as arguments, such as the variable
// lookup, the output streams and the home folders, so no test touches the real environment.
class StartOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("userSettings");
        QTest::addColumn<QStringList>("files");

        QTest::newRow("nothing starts the program") << QStringList() << Action::Run << false << QStringList();
        // Given out of alphabetical order, so that sorting the files would show.
        QTest::newRow("files in their order")
            << QStringList{"b.txt", "a.txt"} << Action::Run << false << QStringList{"b.txt", "a.txt"};
        QTest::newRow("user settings and a file")
            << QStringList{"--user-settings", "a.txt"} << Action::Run << true << QStringList{"a.txt"};
        QTest::newRow("after -- a dash starts a file name")
            << QStringList{"--", "--user-settings"} << Action::Run << false << QStringList{"--user-settings"};
        // "fusion" belongs to -style and must not turn up as a file, while --reverse takes no
        // value, so a.txt after it is one.
        QTest::newRow("the toolkit's options and their values pass")
            << QStringList{"-style", "fusion", "--reverse", "a.txt"} << Action::Run << false
            << QStringList{"a.txt"};
        // --version comes first here, so help wins by rank and not by position.
        QTest::newRow("help wins over the rest")
            << QStringList{"--version", "-h"} << Action::ShowHelp << false << QStringList();
        QTest::newRow("version") << QStringList{"--version"} << Action::ShowVersion << false << QStringList();
        // A shortened option counts when it is the beginning of a known one: --user for
        // --user-settings, --vers for --version.
        QTest::newRow("long options shortened")
            << QStringList{"--user", "--vers"} << Action::ShowVersion << true << QStringList();
        QTest::newRow("a shortened option after -- is a file")
            << QStringList{"--", "--user"} << Action::Run << false << QStringList{"--user"};
        // A misspelling is the beginning of no option, so it fails instead of being taken for a
        // file or dropped.
        QTest::newRow("unknown option")
            << QStringList{"--user-setings"} << Action::Fail << false << QStringList();
        QTest::newRow("toolkit option without its value")
            << QStringList{"a.txt", "-platform"} << Action::Fail << false << QStringList();
    }

    void readsTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        const StartOptions options = parse(arguments);
        QCOMPARE(options.action, action);
        // After a failure only the error text has a meaning, so the other columns of those rows
        // are not compared.
        if (options.action == Action::Fail) {
            QVERIFY(!options.error.empty());
            return;
        }
        QFETCH(bool, userSettings);
        QFETCH(QStringList, files);
        QCOMPARE(options.userSettings, userSettings);
        QStringList got;
        for (const std::string& file : options.files)
            got.append(QString::fromStdString(file));
        QCOMPARE(got, files);
    }

    void needsADisplayToStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<bool>("display");

        QTest::newRow("nothing set") << QStringList() << QString() << false;
        QTest::newRow("X11") << QStringList() << "DISPLAY" << true;
        QTest::newRow("Wayland") << QStringList() << "WAYLAND_DISPLAY" << true;
        QTest::newRow("a platform chosen") << QStringList() << "QT_QPA_PLATFORM" << true;
        QTest::newRow("-platform on the command line")
            << QStringList{"-platform", "offscreen"} << QString() << true;
        // The equals sign makes the test set the variable to an empty value, which must count as
        // no display, just like an unset one.
        QTest::newRow("a variable set empty") << QStringList() << "DISPLAY=" << false;
    }

    void needsADisplayToStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, variable);
        const StartOptions options = parse(arguments);
        std::map<std::string, std::string> environment;
        if (!variable.isEmpty()) {
            // "DISPLAY" splits into one part and gets the value :0, while "DISPLAY=" splits into
            // two, the second of them empty.
            const QStringList parts = variable.split(u'=');
            environment[parts[0].toStdString()] = parts.size() > 1 ? parts[1].toStdString() : ":0";
        }
        // Behaves like getenv: null for a variable that is not set. The pointer stays valid
        // because the map is not changed after this point.
        const auto lookup = [&](const char* name) -> const char* {
            const auto found = environment.find(name);
            return found == environment.end() ? nullptr : found->second.c_str();
        };
        QFETCH(bool, display);
        QCOMPARE(hasDisplay(options, lookup), display);

        // Without one the program says so in one line and fails.
        std::ostringstream out;
        std::ostringstream err;
        const auto status = answerWithoutWindow(options, display, "2.0", out, err);
        // An empty result means that the program should go on and open its window; a value is the
        // exit status to end with.
        QCOMPARE(status.has_value(), !display);
        if (!display) {
            QCOMPARE(*status, 1);
            const std::string message = err.str();
            QVERIFY(message.find("xvfb-run") != std::string::npos);
            // A single newline in the whole message shows that it is one finished line.
            QCOMPARE(std::count(message.begin(), message.end(), '\n'), 1);
        }
    }

    void anAnswerThatCannotBeWrittenFails()
    {
        // Stands for a full disk: every write is refused.
        struct FullBuffer : std::streambuf
        {
            // This buffer has no room of its own, so every character written ends up here, and the
            // end-of-file value puts the stream into its failed state.
            int overflow(int) override { return traits_type::eof(); }
        } full;
        for (const Action action : {Action::ShowHelp, Action::ShowVersion}) {
            StartOptions options;
            options.action = action;
            // A new stream for each action, since a failed stream stays failed and would spoil the
            // second round.
            std::ostream out(&full);
            std::ostringstream err;
            QCOMPARE(answerWithoutWindow(options, true, "2.0", out, err), std::optional<int>(1));
            QVERIFY(err.str().starts_with("quilmo: write error"));
        }
    }

    void aBadArgumentIsOneLineAndStatusTwo()
    {
        std::ostringstream out;
        std::ostringstream err;
        const auto status = answerWithoutWindow(parseCommandLine({"--bogus"}), true, "2.0", out, err);
        // Status 2 sets a wrong command line apart from the status 1 given for a missing display
        // or a failed write.
        QCOMPARE(status, std::optional<int>(2));
        QCOMPARE(err.str(), std::string("quilmo: unknown option '--bogus' (see quilmo --help)\n"));
        QVERIFY(out.str().empty());

        // Whatever the argument holds, the message stays one line and sends
        // nothing the terminal would act on.
        err.str({});
        answerWithoutWindow(parseCommandLine({"--x\n\x1B[2J\xE2\x80\xAE"}), true, "2.0", out, err);
        // The argument is quoted as a shell would take it: plain parts in ordinary quotes, the
        // newline, the escape character and the three bytes after it as escapes inside $'...'. The
        // newline therefore appears as \n and does not break the line.
        QCOMPARE(err.str(),
                 std::string(
                     "quilmo: unknown option '--x'$'\\n\\033''[2J'$'\\342\\200\\256' (see quilmo --help)\n"));
    }

    void fileNamesKeepTheirBytes()
    {
        // A name in code page 1250 is opened by these bytes: no decoding
        // may stand between the command line and the file.
        const std::vector<std::string> names{"n\xE8me.txt", "-\xE8.txt"};
        // The second name starts with a dash and is a file only because -- stands before it. The
        // byte E8 is not valid UTF-8 in these names, so a round trip through decoded text would
        // change it.
        QCOMPARE(parseCommandLine({names[0], "--", names[1]}).files, names);
    }

    void userSettingsFollowTheBaseDirectoryRules_data()
    {
        QTest::addColumn<QString>("xdgConfigHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unset") << QString() << "/home/u"
                               << "/home/u/.config/quilmo";
        // The slash at the end must not be doubled when the folder name is added.
        QTest::newRow("absolute") << "/tmp/conf/"
                                  << "/home/u"
                                  << "/tmp/conf/quilmo";
        // A relative path would make the folder depend on where the program was started, so it
        // counts as unset and HOME is used.
        QTest::newRow("relative is ignored") << "conf"
                                             << "/home/u"
                                             << "/home/u/.config/quilmo";
        QTest::newRow("HOME unset: the account's home")
            << QString() << QString() << "/home/account/.config/quilmo";
        // HOME is held to the same rule: "work" is passed over for the account's own home folder.
        QTest::newRow("HOME relative: the account's home") << QString() << "work"
                                                           << "/home/account/.config/quilmo";
        QTest::newRow("HOME relative, XDG_CONFIG_HOME absolute") << "/tmp/conf"
                                                                 << "work"
                                                                 << "/tmp/conf/quilmo";
    }

    void userSettingsFollowTheBaseDirectoryRules()
    {
        QFETCH(QString, xdgConfigHome);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        QCOMPARE(userSettingsDirectory(xdgConfigHome, home, QStringLiteral("/home/account")), expected);
    }

    void noHomeAtAllGivesNoSettingsFolder()
    {
        QCOMPARE(userSettingsDirectory(QString(), QString(), QString()), QString());
        // The account's home must be absolute too. With nothing usable left the result is empty,
        // not a path below the current directory.
        QCOMPARE(userSettingsDirectory(QString(), QStringLiteral("work"), QStringLiteral("relative")),
                 QString());
    }
};

// Runs the tests with a QCoreApplication, so they need no display themselves.
QTEST_GUILESS_MAIN(StartOptionsTest)
#include "StartOptionsTest.moc"
