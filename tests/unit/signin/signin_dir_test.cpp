#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include <tovel/signin/device_dir.h>

namespace tovel::signin {
namespace {

// Sets or unsets one environment variable for the life of the object.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct DirCase {
  const char* name;
  std::optional<std::string> signin_dir;
  std::optional<std::string> runtime_dir;
  std::optional<std::string> tmpdir;
  std::optional<std::string> home;
  std::string expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DirCase& c, std::ostream* os) { *os << c.name; }

class SigninDir : public testing::TestWithParam<DirCase> {};

TEST_P(SigninDir, FollowsTheSharedNamingRule) {
  const auto& c = GetParam();
  EnvVar a("TOVEL_SIGNIN_DIR", c.signin_dir);
  EnvVar b("XDG_RUNTIME_DIR", c.runtime_dir);
  EnvVar d("TMPDIR", c.tmpdir);
  EnvVar e("HOME", c.home);
  EXPECT_EQ(signin_dir().native(), c.expected);
}

const auto none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Environments, SigninDir,
    testing::Values(
        DirCase{"homeUser", none, "/run/user/1000", none, "/home/user",
                "/run/user/1000/tovel-signin-09ba673d"},
        DirCase{"homeUnset", none, "/run/u", none, none, "/run/u/tovel-signin-84222325"},
        DirCase{"homeEmpty", none, "/run/u", none, "", "/run/u/tovel-signin-84222325"},
        DirCase{"homeNotUtf8", none, "/run/u", none, "/home/\xFF", "/run/u/tovel-signin-84222325"},
        DirCase{"runtimeUnset", none, none, "/var/tmp", "/home/user",
                "/var/tmp/tovel-signin-09ba673d"},
        DirCase{"runtimeEmpty", none, "", none, "/home/user", "/tmp/tovel-signin-09ba673d"},
        DirCase{"explicitDir", "/some/where/", "/run/u", none, "/home/user", "/some/where/"},
        DirCase{"explicitRawBytes", "/d/\xFF", "/run/u", none, "/home/user", "/d/\xFF"},
        DirCase{"explicitEmpty", "", "/run/u", none, "/home/user", "/run/u/tovel-signin-09ba673d"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tovel::signin
