#pragma once

// Every test process writes its learner history into a folder of its own, never a real home:
// XDG_DATA_HOME points at a fresh temporary folder for the process's life, removed at its end.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class TemporaryDataHome {
public:
    TemporaryDataHome()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvel-data.XXXXXX";
        if (::mkdtemp(pattern.data())) {
            m_path = pattern;
            ::setenv("XDG_DATA_HOME", m_path.c_str(), 1);
        }
    }
    ~TemporaryDataHome()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryDataHome(const TemporaryDataHome &) = delete;
    TemporaryDataHome &operator=(const TemporaryDataHome &) = delete;
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};
