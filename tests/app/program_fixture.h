// The whole program started on the headless backend, as the desktop starts
// it (start-up's printing kept out of the test's output): for tests that send
// events the way the desktop delivers them.
#pragma once

#include <gtest/gtest.h>

#include "app/Application.h"
#include "platform/headless/backend.h"

class StartedProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        program.start();
        testing::internal::GetCapturedStdout();
        ui = backend.interfaceObjects();
    }

    platform::headless::Backend backend;
    platform::BackendScope scope{backend};
    Program program;
    Tallywick& controller = program.controller;
    platform::headless::InterfaceObjects* ui = nullptr;
};
