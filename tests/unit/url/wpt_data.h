// Loads the web-platform-tests conformance files from the project's test data.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tovel::url::test {

// The file's JSON. Escapes of unpaired surrogates ("\ud800") become U+FFFD first: the tests run
// in a browser, where such a string reaches the URL code as a scalar value string with exactly
// that replacement, and nlohmann refuses them otherwise.
nlohmann::json load_wpt_json(const std::string& file_name);

}  // namespace tovel::url::test
