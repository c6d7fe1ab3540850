// The Qt backend with its interface description loaded and no program
// behind it: controls send their actions nowhere.
#pragma once

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/qt/backend.h"

class QtInterfaceTest : public ::testing::Test {
  protected:
    class NoActions final : public platform::ActionTarget {
      public:
        void performAction(platform::Action, void*) override {}
    };

    platform::qt::InterfaceObjects& objects() { return *backend.interfaceObjects(); }

    platform::qt::Backend backend;
    platform::BackendScope scope{backend};
    NoActions target;
    int delegate = 0;
    const platform::Interface& ui = backend.loadInterface(target, &delegate);
};
