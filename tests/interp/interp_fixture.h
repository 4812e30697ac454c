#pragma once
// Shared helpers of the interp suite: the compiled fixture assemblies and a fresh domain per test.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/interp/domain.h"
#include "platform/interp/runtime.h"

namespace interp_testing {

// The bytes of a file the build compiled into the fixture folder ("interp_plain.dll"); empty when absent.
inline std::vector<std::uint8_t> ReadFixture(const std::string& file) {
  std::ifstream in(std::string(LOBBY_SCRIPT_TOWNS_DIR) + "/" + file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline std::vector<std::uint8_t> Assembly(const std::string& name) {
  return ReadFixture("interp_" + name + ".dll");
}
inline std::vector<std::uint8_t> Symbols(const std::string& name) {
  return ReadFixture("interp_" + name + ".dll.mdb");
}

class DomainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(interp::Runtime::Init());
    domain_ = interp::Domain::Create("test");
    ASSERT_TRUE(domain_);
  }
  void TearDown() override { domain_.reset(); }

  // Loads a fixture as a script image of `d` (this test's domain by default), with its symbols.
  const interp::LoadedImage* LoadFixture(const std::string& name, bool symbols = true,
                                         interp::Domain* d = nullptr) {
    bytes_.push_back(Assembly(name));
    mdb_.push_back(symbols ? Symbols(name) : std::vector<std::uint8_t>());
    interp::Domain& target = d ? *d : *domain_;
    return target.Load({.name = name + ".dll", .bytes = bytes_.back(), .symbols = mdb_.back()});
  }

  std::unique_ptr<interp::Domain> domain_;

 private:
  std::vector<std::vector<std::uint8_t>> bytes_, mdb_;
};

}  // namespace interp_testing
