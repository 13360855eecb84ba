#pragma once

#include <memory>
#include <string>

#include "server/Database.h"
#include "server/MediaFiles.h"
#include "server/PasswordReset.h"
#include "server/Router.h"
#include "server/ServiceContext.h"
#include "server/StoreLookup.h"

namespace kavro::server {

class Accounts;
class Admin;
class Attendance;
class Clicker;
class Courses;
class Feedback;
class Forum;
class Groups;

// Where the service keeps its data and what to do with it at start.
struct ServiceOptions {
  std::string databasePath;
  std::string mediaDirectory;
  // Wipe the database and create the demo data again.
  bool resetDemoData = false;
  // Create the demo data in a database that holds no account yet.
  bool seedWhenEmpty = true;
};

// The classroom service without its HTTP side: the store, the media files, the
// endpoints of the client (router()) and the teacher's commands (adminRouter()).
class ClassroomService {
 public:
  static std::unique_ptr<ClassroomService> open(const ServiceOptions& options, std::string& error);
  ~ClassroomService();

  const Router& router() const { return router_; }
  const Router& adminRouter() const { return adminRouter_; }
  Database& database() { return *database_; }
  const MediaFiles& media() const { return media_; }
  const ServiceSettings& settings() const { return settings_; }
  const PasswordReset& passwordReset() const { return *passwordReset_; }
  const StoreLookup& storeLookup() const { return *storeLookup_; }

  // Wipes every table, creates the demo data again and rewrites the demo media.
  void resetDemoData();

 private:
  ClassroomService(std::unique_ptr<Database> database, ServiceSettings settings);

  std::unique_ptr<Database> database_;
  ServiceSettings settings_;
  MediaFiles media_;
  ServiceContext context_;
  Router router_;
  Router adminRouter_;
  std::unique_ptr<Accounts> accounts_;
  std::unique_ptr<Courses> courses_;
  std::unique_ptr<Clicker> clicker_;
  std::unique_ptr<Groups> groups_;
  std::unique_ptr<Attendance> attendance_;
  std::unique_ptr<Feedback> feedback_;
  std::unique_ptr<Forum> forum_;
  std::unique_ptr<Admin> admin_;
  std::unique_ptr<PasswordReset> passwordReset_;
  std::unique_ptr<StoreLookup> storeLookup_;
};

}  // namespace kavro::server
