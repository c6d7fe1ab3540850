// A controller connected to the headless interface with the engine's tables
// built: the calculator as the user reaches it, without the shell's start-up.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Tallywick.h"
#include "app/state.h"
#include "engine/evaluator.h"
#include "platform/headless/backend.h"

class ControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        controller.connect(platform::loadInterface(controller, &controller));
        ui = backend.interfaceObjects();
        engine::init(&engine::varTable, &engine::funcTable, &engine::unitTable);
    }

    // The number stack, bottom first.
    static std::vector<double> stack() {
        return std::vector<double>(engine::nstack, engine::nstack + (engine::np + 1));
    }
    static void setStack(const std::vector<double>& values) {
        engine::np = -1;
        for (double v : values) engine::push(v);
    }
    std::string tape() const { return ui->tapeField->string(); }
    std::string line1() const { return ui->stack1->stringValue(); }
    std::string line2() const { return ui->stack2->stringValue(); }
    platform::Color color1() const { return ui->stack1->textColor(); }
    platform::Color color2() const { return ui->stack2->textColor(); }

    platform::headless::Backend backend;
    platform::BackendScope scope{backend};
    Tallywick controller;
    platform::headless::InterfaceObjects* ui = nullptr;
};
