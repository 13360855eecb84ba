/*
 * Opens the service: creates the directories, opens the database, then either resets the demo data
 * or seeds it when the database is empty, and writes the demo media. The constructor builds each
 * endpoint group on one ServiceContext that refers to this object's database, settings and media
 * store, so the groups depend on the service staying alive. Student endpoints go on router_ and
 * the admin commands only on adminRouter_.
 */
#include "server/ClassroomService.h"

#include <filesystem>
#include <system_error>

#include "server/Accounts.h"
#include "server/Admin.h"
#include "server/Attendance.h"
#include "server/Clicker.h"
#include "server/Courses.h"
#include "server/DemoData.h"
#include "server/DemoMedia.h"
#include "server/Feedback.h"
#include "server/Forum.h"
#include "server/Groups.h"
#include "server/Log.h"

namespace kavro::server {

std::unique_ptr<ClassroomService> ClassroomService::open(const ServiceOptions& options,
                                                         std::string& error) {
  std::error_code fsError;
  std::filesystem::path databaseFile(options.databasePath);
  if (databaseFile.has_parent_path()) {
    std::filesystem::create_directories(databaseFile.parent_path(), fsError);
  }
  std::filesystem::create_directories(options.mediaDirectory, fsError);
  if (fsError) {
    error = "cannot create " + options.mediaDirectory + ": " + fsError.message();
    return nullptr;
  }
  // On failure Database::open fills error itself.
  auto database = Database::open(options.databasePath, error);
  if (!database) return nullptr;
  // Client defaults with only the media directory replaced by the options.
  ServiceSettings settings = ServiceSettings::clientDefaults();
  settings.mediaDirectory = options.mediaDirectory;
  std::unique_ptr<ClassroomService> service(
      new ClassroomService(std::move(database), std::move(settings)));
  try {
    // A reset wipes and reseeds unconditionally; otherwise seeding happens only when seedWhenEmpty
    // is set and the database holds no demo data.
    if (options.resetDemoData) {
      service->resetDemoData();
    } else {
      bool seeded = false;
      if (options.seedWhenEmpty) {
        // The emptiness check and the seed share one write call, whose result says whether seeding
        // happened.
        seeded = service->database_->write([](Connection& c) {
          if (!DemoData::isEmpty(c)) return false;
          DemoData::seed(c);
          return true;
        });
      }
      if (seeded) Log::info("created the demo classroom in " + options.databasePath);
      // Demo media is written even when nothing was seeded, with the flag telling DemoMedia
      // whether the database was just seeded.
      if (!DemoMedia::write(service->media_, seeded)) {
        error = "cannot write the demo media into " + options.mediaDirectory;
        return nullptr;
      }
    }
  } catch (const std::exception& e) {
    error = std::string("cannot create the demo data: ") + e.what();
    return nullptr;
  }
  return service;
}

ClassroomService::ClassroomService(std::unique_ptr<Database> database, ServiceSettings settings)
    : database_(std::move(database)),
      settings_(std::move(settings)),
      media_(settings_.mediaDirectory),
      context_{*database_, settings_, media_} {
  accounts_ = std::make_unique<Accounts>(context_);
  courses_ = std::make_unique<Courses>(context_);
  clicker_ = std::make_unique<Clicker>(context_);
  groups_ = std::make_unique<Groups>(context_);
  attendance_ = std::make_unique<Attendance>(context_);
  feedback_ = std::make_unique<Feedback>(context_);
  forum_ = std::make_unique<Forum>(context_);
  // The reset callback captures this, so the admin reset-demo command acts on this service.
  admin_ = std::make_unique<Admin>(context_, [this] { resetDemoData(); });
  passwordReset_ = std::make_unique<PasswordReset>(context_);
  storeLookup_ = std::make_unique<StoreLookup>(settings_);
  accounts_->addTo(router_);
  courses_->addTo(router_);
  clicker_->addTo(router_);
  groups_->addTo(router_);
  attendance_->addTo(router_);
  feedback_->addTo(router_);
  forum_->addTo(router_);
  admin_->addTo(adminRouter_);
}

ClassroomService::~ClassroomService() = default;

void ClassroomService::resetDemoData() {
  // Clearing and seeding run in one write call.
  database_->write([](Connection& c) {
    DemoData::clear(c);
    DemoData::seed(c);
  });
  std::error_code error;
  // The avatars directory is removed before the media is rewritten; removal errors are ignored,
  // and a failed media write is only logged.
  std::filesystem::remove_all(std::filesystem::path(settings_.mediaDirectory) / "avatars", error);
  if (!DemoMedia::write(media_, true)) Log::error("cannot write the demo media");
  Log::info("reset the demo classroom");
}

}  // namespace kavro::server
