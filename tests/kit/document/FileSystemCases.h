#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tovalen::test {

// The two kinds of file system a save meets: one that exchanges two names at once and
// one that cannot (see RenameExchangeRefusal.h).
struct FileSystemCase
{
    const char* name;
    bool exchangesNames;
};

inline constexpr FileSystemCase fileSystems[] = {
    {"ExchangingTwoNames", true},
    {"UnableToExchangeNames", false},
};

// Names each instance of a test suite run over `fileSystems` after its file system.
inline std::string fileSystemName(const ::testing::TestParamInfo<FileSystemCase>& info)
{
    return info.param.name;
}

} // namespace tovalen::test
