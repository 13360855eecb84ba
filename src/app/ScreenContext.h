#pragma once

#include "app/SessionStore.h"
#include "platform/HttpClient.h"
#include "platform/MainLoop.h"
#include "toolkit/Application.h"

namespace kavro {

// What every screen of the system is built with: the application it is shown in, the
// shared session store, the HTTP client its request cycle sends through and the main
// loop everything runs on. The objects belong to the composition root (the shell, or a
// test) and outlive every screen; a screen keeps its own copy of these references.
struct ScreenContext {
  Application& application;
  SessionStore& sessionStore;
  HttpClient& httpClient;
  MainLoop& mainLoop;
};

}  // namespace kavro
