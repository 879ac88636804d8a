#pragma once
// The bad files a reader of a user's file meets: random bytes, a good file
// cut short, an empty file and a name that does not exist. Header only, for
// the tests of every page that loads such files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui/common/testing/WholeFiles.h"

namespace bad_files {

enum class Kind { Random, Cut, Empty, Missing };

struct Case {
    const char* name;
    Kind kind;
};

inline constexpr Case kCases[] = {
    {"random bytes", Kind::Random},
    {"cut", Kind::Cut},
    {"empty", Kind::Empty},
    {"missing", Kind::Missing},
};

using test_files::readBytes;
using test_files::writeBytes;

// Puts the case's file at path, made from a good file's bytes; Missing
// leaves no file there.
inline void make(Kind kind, const std::string& path, const std::vector<uint8_t>& good)
{
    std::remove(path.c_str());
    switch (kind) {
    case Kind::Random: {
        // A fixed pattern whose first word, read as a count, is negative.
        std::vector<uint8_t> noise(good.size() < 64 ? 64 : good.size());
        for (size_t i = 0; i < noise.size(); ++i)
            noise[i] = static_cast<uint8_t>(i * 151 + 37 + (i >> 3));
        noise[3] = 0xEA;
        writeBytes(path, noise);
        break;
    }
    case Kind::Cut: writeBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + good.size() * 2 / 3)); break;
    case Kind::Empty: writeBytes(path, {}); break;
    case Kind::Missing: break;
    }
}

// For every case, through a replace and through a load: puts the case's
// file at path, runs command(replace), and checks that the command left the
// file as it was.
template <class Command>
void forEachCase(const std::string& path, const std::vector<uint8_t>& good, Command command)
{
    for (const Case& c : kCases) {
        for (const bool replace : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (replace ? ", replace" : ", load"));
            make(c.kind, path, good);
            const std::vector<uint8_t> before = readBytes(path);
            command(replace);
            EXPECT_EQ(readBytes(path), before);
        }
    }
}

} // namespace bad_files
