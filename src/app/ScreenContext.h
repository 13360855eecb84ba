#pragma once

#include "app/SessionStore.h"
#include "platform/HttpClient.h"
#include "platform/MainLoop.h"
#include "toolkit/Application.h"

namespace kavro {

class ImageCache;
class MediaPlayerFactory;

// What every screen of the system is built with: the application it is shown in, the
// shared session store, the HTTP client its request cycle sends through, the main loop
// everything runs on and the picture cache. The objects belong to the composition root
// (the shell, or a test) and outlive every screen; a screen keeps its own copy of these
// references.
struct ScreenContext {
  Application& application;
  SessionStore& sessionStore;
  HttpClient& httpClient;
  MainLoop& mainLoop;
  // The picture cache of the screens that show pictures the service names by URL; null
  // where none is needed (such screens then show placeholders only).
  ImageCache* imageCache = nullptr;
  // Makes the players of the screens that play sounds; null where none is needed (sound
  // rows are then shown but play nothing).
  MediaPlayerFactory* mediaPlayerFactory = nullptr;
};

}  // namespace kavro
