#pragma once
// The request loop of the run's tools that answer many requests from one
// start: one request a line, its words split at tabs.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace smoke_tools {

// Reads requests until the line "exit" or the input's end, and hands each
// to answer(argc, argv) with `name` as argv[0]; a line's CR is dropped.
// False when an answer returned false to stop serving.
template <class Answer>
bool serveRequests(const char* name, Answer answer)
{
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    for (int c; (c = std::getchar()) != EOF;) {
        if (c == '\r')
            continue;
        if (c != '\n') {
            line += char(c);
            continue;
        }
        if (line == "exit")
            return true;
        std::vector<std::string> words(1, name);
        for (std::size_t from = 0;;) {
            const std::size_t tab = line.find('\t', from);
            words.push_back(line.substr(from, tab - from));
            if (tab == std::string::npos)
                break;
            from = tab + 1;
        }
        line.clear();
        std::vector<char*> args;
        for (std::string& w : words)
            args.push_back(w.data());
        args.push_back(nullptr);
        if (!answer(int(args.size()) - 1, args.data()))
            return false;
    }
    return true;
}

} // namespace smoke_tools
