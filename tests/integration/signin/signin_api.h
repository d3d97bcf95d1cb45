#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tovel::signin::testing {

// The test side of tests/fixtures/signin_api/handler.py: writes the replies it
// should give and reads back the calls it received. The files lie in the test
// network's folder, which testnet.py names through TOVEL_TEST_CERTS.
class SigninApi {
 public:
  SigninApi() {
    const char* certs = std::getenv("TOVEL_TEST_CERTS");
    if (certs == nullptr) {
      ADD_FAILURE() << "TOVEL_TEST_CERTS is unset: run this test through tests/fixtures/testnet.py";
      return;
    }
    const auto folder = std::filesystem::path(certs).parent_path();
    config_ = folder / "signin-api.json";
    record_ = folder / "signin-api.jsonl";
    reset();
  }

  // Every call answers with its default success reply, and nothing is recorded.
  void reset() {
    configure(nlohmann::json::object());
    std::ofstream(record_, std::ios::trunc);
  }

  // routes: {PATH: REPLY}, REPLY as the handler's documentation describes.
  void configure(const nlohmann::json& routes) {
    const auto temp = config_.string() + ".tmp";
    std::ofstream(temp) << nlohmann::json{{"routes", routes}}.dump();
    std::filesystem::rename(temp, config_);
  }

  void reply(const std::string& path, const nlohmann::json& reply) { configure({{path, reply}}); }

  [[nodiscard]] std::vector<nlohmann::json> received() const {
    std::vector<nlohmann::json> calls;
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) calls.push_back(nlohmann::json::parse(line));
    }
    return calls;
  }

 private:
  std::filesystem::path config_;
  std::filesystem::path record_;
};

}  // namespace tovel::signin::testing
