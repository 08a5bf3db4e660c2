// SPDX-License-Identifier: GPL-3.0-or-later
// quilmo-convert's command line: any arguments give a one-line usage error or
// a set of options the converter can act on, and an accepted set, written
// back as a command line in either spelling of its options, parses to
// itself.
//
// Input: the arguments, each ended by a NUL byte (the last one's optional).

#include "Options.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using quilmo_convert::Encoding;
using quilmo_convert::Options;

namespace {

void fail(const char* what, std::string_view detail = {})
{
    std::fprintf(stderr, "fuzz_convert_options: %s [%.*s]\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

std::vector<std::string> splitArguments(std::string_view bytes)
{
    std::vector<std::string> arguments;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\0');
        arguments.emplace_back(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return arguments;
}

std::string parse(std::vector<std::string> arguments, Options& options)
{
    std::string program = "quilmo-convert";
    std::vector<char*> argv{program.data()};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return quilmo_convert::parseOptions(static_cast<int>(argv.size() - 1), argv.data(), options);
}

bool sameOptions(const Options& a, const Options& b)
{
    return a.action == b.action && a.input == b.input && a.output == b.output &&
           a.settingsPath == b.settingsPath && a.settingsNamed == b.settingsNamed &&
           a.outputPath == b.outputPath && a.inPlace == b.inPlace && a.backupSuffix == b.backupSuffix &&
           a.report == b.report && a.check == b.check && a.files == b.files;
}

std::string encodingName(Encoding encoding)
{
    return encoding == Encoding::Utf8 ? "utf-8" : "cp1250";
}

// The options as a command line: values attached (--to=cp1250, -oFILE) or,
// where an option can take it so, as the next argument.
std::vector<std::string> commandLine(const Options& options, bool attached)
{
    std::vector<std::string> line;
    const auto add = [&](const std::string& option, const std::string& value) {
        if (attached) {
            line.push_back(option + (option.starts_with("--") ? "=" : "") + value);
        } else {
            line.push_back(option);
            line.push_back(value);
        }
    };
    add("--encoding", encodingName(options.input));
    add("--to", encodingName(options.output));
    if (options.settingsNamed)
        add("--ini", options.settingsPath);
    if (!options.outputPath.empty())
        add(attached ? "--output" : "-o", options.outputPath);
    // The backup suffix is only ever attached.
    if (options.inPlace)
        line.push_back((attached ? "--in-place=" : "-i") + options.backupSuffix);
    if (options.report)
        line.emplace_back("--report");
    if (options.check)
        line.emplace_back("--check");
    line.emplace_back("--");
    line.insert(line.end(), options.files.begin(), options.files.end());
    return line;
}

void checkAccepted(const Options& options)
{
    if (options.inPlace && !options.outputPath.empty())
        fail("in place and an output file are both accepted", options.outputPath);
    if (options.files.empty())
        fail("accepted options name no input");
    for (const std::string& file : options.files) {
        if (options.inPlace && file == "-")
            fail("standard input is accepted for conversion in place");
    }
    if (options.output == Encoding::Cp1250 && options.input != Encoding::Cp1250)
        fail("code page 1250 output is accepted for UTF-8 input");
    if (options.settingsNamed == options.settingsPath.empty())
        fail("a settings file is named without a name, or the other way round", options.settingsPath);
    if (!options.inPlace && !options.backupSuffix.empty())
        fail("a backup suffix is kept without conversion in place", options.backupSuffix);

    for (const bool attached : {true, false}) {
        Options again;
        if (const std::string error = parse(commandLine(options, attached), again); !error.empty())
            fail("the accepted options written back are refused", error);
        if (!sameOptions(again, options))
            fail(attached ? "the accepted options written back with attached values read differently"
                          : "the accepted options written back with separate values read differently");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> arguments =
        splitArguments(std::string_view(reinterpret_cast<const char*>(data), size));
    Options options;
    const std::string error = parse(arguments, options);
    if (!error.empty()) {
        // The reason quotes an unknown option or encoding with its control
        // characters escaped: one line, whatever was typed.
        if (error.find_first_of("\r\n\x1b") != std::string::npos)
            fail("a usage error takes more than one line or drives the terminal", error);
    } else if (options.action == Options::Action::Convert) {
        checkAccepted(options);
    }
    return 0;
}
