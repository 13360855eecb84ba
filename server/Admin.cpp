/*
 * Registers the admin commands on a router and answers them from the shared database. Commands
 * that change teaching state run their body through act inside a write transaction. There, a
 * TeachingError thrown by the body or by a Teaching helper becomes a status reply carrying its
 * message, and success is logged. status, clickers, codes and resets only read data: the courses
 * with their running clicker, current roll call and feedback state, one course's clickers with
 * their items, or the mail_log letters of one kind. reset-demo hands over to resetDemo_.
 */
#include "server/Admin.h"

#include "server/ClickerStore.h"
#include "server/Log.h"
#include "server/Reply.h"
#include "server/Teaching.h"

namespace kavro::server {

namespace {

// Runs a teacher action in a write transaction; its TeachingError becomes the status.
template <typename Action>
Json act(const ServiceContext& context, std::string_view command, Action action) {
  // Only TeachingError is caught; any other exception leaves act and reaches the caller. The log
  // line is written only once the write has returned.
  try {
    Json reply = context.database.write(action);
    Log::info("admin " + std::string(command) + ": OK");
    return reply;
  } catch (const TeachingError& e) {
    return statusReply(e.what());
  }
}

// A success reply carrying one id, turned into text by idText, under the given key.
Json okWith(const char* key, std::int64_t id) {
  Json reply = statusReply(status::kOK);
  reply.set(key, idText(id));
  return reply;
}

// A missing or empty field gives the fallback. Anything else must be all ASCII digits, so a sign,
// a space or any other character throws TeachingError. For example, "600" gives 600 and "-5"
// throws.
int integerField(const Form& form, std::string_view name, int fallback) {
  auto text = form.field(name);
  if (!text || text->empty()) return fallback;
  int value = 0;
  for (char ch : *text) {
    // The bound is tested before each digit is added, so no digit is taken once the value passes
    // 100000000. The largest accepted result is 100000000 × 10 + 9 = 1000000009, which still fits
    // in an int.
    if (ch < '0' || ch > '9' || value > 100000000)
      throw TeachingError(std::string(name) + " must be a number");
    value = value * 10 + (ch - '0');
  }
  return value;
}

}  // namespace

void Admin::addTo(Router& router) {
  // The routes keep this or a reference to the context, so the Admin object must outlive the
  // router.
  const ServiceContext& ctx = context_;
  router.add("status", [this](const Call& c) { return status(c); });
  router.add("clickers", [this](const Call& c) { return clickers(c); });
  router.add("start-clicker", [&ctx](const Call& call) {
    return act(ctx, "start-clicker", [&](Connection& c) {
      std::int64_t course = Teaching::course(c, call.form.text("course"));
      std::optional<std::int64_t> clicker;
      // An empty clicker field passes no clicker id to startClicker; a non-empty one must parse as
      // an id, or the command fails.
      if (!call.form.text("clicker").empty()) {
        clicker = parseIdentifier(call.form.text("clicker"));
        if (!clicker) throw TeachingError("clicker must be an id");
      }
      return okWith("clicker_id", Teaching::startClicker(c, course, clicker));
    });
  });
  router.add("stop-clicker", [&ctx](const Call& call) {
    return act(ctx, "stop-clicker", [&](Connection& c) {
      auto stopped = Teaching::stopClicker(c, Teaching::course(c, call.form.text("course")));
      // A course with no running clicker is reported as an error, not as OK.
      if (!stopped) throw TeachingError("the course runs no clicker");
      return okWith("clicker_id", *stopped);
    });
  });
  // Registers allow-changes and forbid-changes with one shared body; allowed is captured by value,
  // so each route keeps its own flag.
  for (bool allowed : {true, false}) {
    router.add(allowed ? "allow-changes" : "forbid-changes", [&ctx, allowed](const Call& call) {
      return act(ctx, allowed ? "allow-changes" : "forbid-changes", [&](Connection& c) {
        std::int64_t course = Teaching::course(c, call.form.text("course"));
        return okWith("clicker_id", Teaching::setChangesAllowed(c, course, allowed));
      });
    });
  }
  router.add("delete-clicker", [&ctx](const Call& call) {
    return act(ctx, "delete-clicker", [&](Connection& c) {
      auto clicker = parseIdentifier(call.form.text("clicker"));
      if (!clicker) throw TeachingError("clicker must be an id");
      Teaching::deleteClicker(c, *clicker);
      return statusReply(status::kOK);
    });
  });
  router.add("open-rollcall", [&ctx](const Call& call) {
    return act(ctx, "open-rollcall", [&](Connection& c) {
      std::int64_t course = Teaching::course(c, call.form.text("course"));
      std::string name = call.form.text("name");
      // An empty name falls back to a fixed default name, and an absent or empty late_after falls
      // back to 600.
      if (name.empty()) name = "課堂點名";
      int lateAfter = integerField(call.form, "late_after", 600);
      return okWith("rollcall_id", Teaching::openRollcall(c, course, name, lateAfter));
    });
  });
  router.add("close-rollcall", [&ctx](const Call& call) {
    return act(ctx, "close-rollcall", [&](Connection& c) {
      return okWith("rollcall_id",
                    Teaching::closeRollcall(c, Teaching::course(c, call.form.text("course"))));
    });
  });
  router.add("open-feedback", [&ctx](const Call& call) {
    return act(ctx, "open-feedback", [&](Connection& c) {
      return okWith("round_id",
                    Teaching::openFeedback(c, Teaching::course(c, call.form.text("course"))));
    });
  });
  router.add("close-feedback", [&ctx](const Call& call) {
    return act(ctx, "close-feedback", [&](Connection& c) {
      Teaching::closeFeedback(c, Teaching::course(c, call.form.text("course")));
      return statusReply(status::kOK);
    });
  });
  router.add("announce", [&ctx](const Call& call) {
    return act(ctx, "announce", [&](Connection& c) {
      std::int64_t course = Teaching::course(c, call.form.text("course"));
      std::string title = call.form.text("title"), content = call.form.text("content");
      // The check on title and content runs after the course lookup, so an unknown course is
      // reported first.
      if (title.empty() || content.empty()) throw TeachingError("title and content are needed");
      return okWith("bulletin_id", Teaching::announce(c, course, title, content));
    });
  });
  router.add("grade", [&ctx](const Call& call) {
    return act(ctx, "grade", [&](Connection& c) {
      std::int64_t user = Teaching::user(c, call.form.text("user"));
      auto item = parseIdentifier(call.form.text("item"));
      if (!item) throw TeachingError("item must be an id");
      // The score field is required here, so integerField's fallback of 0 is never used: an empty
      // score is an error, not a zero.
      if (call.form.text("score").empty()) throw TeachingError("score is needed");
      Teaching::grade(c, user, *item, integerField(call.form, "score", 0));
      return statusReply(status::kOK);
    });
  });
  // Both commands use letters; each kind matches the value Accounts writes into mail_log.
  router.add("codes", [this](const Call& c) { return letters(c, "activation"); });
  router.add("resets", [this](const Call& c) { return letters(c, "reset"); });
  // Calls resetDemo_ outside act and always answers OK.
  router.add("reset-demo", [this](const Call&) {
    resetDemo_();
    return statusReply(status::kOK);
  });
}

Json Admin::status(const Call&) {
  return context_.database.read([&](Connection& c) {
    Json courses = Json::array();
    auto rows = c.query("SELECT id, code, name FROM courses ORDER BY id");
    while (rows.step()) {
      std::int64_t id = rows.integer(0);
      Json course =
          Json::object({{"id", idText(id)}, {"code", rows.text(1)}, {"name", rows.text(2)}});
      // running holds the course's running clicker, or null; changes_allowed is taken from its
      // isReanswer flag.
      if (auto running = ClickerStore::running(c, id)) {
        course.set("running", Json::object({{"id", idText(running->id)},
                                            {"kind", running->kind},
                                            {"description", running->description},
                                            {"changes_allowed", Json(running->isReanswer)}}));
      } else {
        course.set("running", Json::null());
      }
      // Of the course's current roll calls, only the one with the highest id is shown, or null
      // when there is none.
      auto rollcall = c.query(
          "SELECT id, name, status FROM rollcalls WHERE course_id = ? AND is_current = 1 "
          "ORDER BY id DESC LIMIT 1");
      rollcall.with(id);
      course.set("rollcall", rollcall.step() ? Json::object({{"id", idText(rollcall.integer(0))},
                                                             {"name", rollcall.text(1)},
                                                             {"status", rollcall.text(2)}})
                                             : Json::null());
      // feedback_open is true when any feedback round of the course has no closed_at.
      course.set("feedback_open",
                 Json(c.integerValue("SELECT 1 FROM feedback_rounds WHERE course_id = ? AND "
                                     "closed_at IS NULL",
                                     id)
                          .has_value()));
      courses.push_back(std::move(course));
    }
    Json reply = statusReply(status::kOK);
    reply.set("courses", std::move(courses));
    return reply;
  });
}

Json Admin::clickers(const Call& call) {
  // The try covers Teaching::course, whose TeachingError becomes the status in the same way as in
  // act.
  try {
    return context_.database.read([&](Connection& c) {
      std::int64_t course = Teaching::course(c, call.form.text("course"));
      Json list = Json::array();
      // Lists only top-level questions and skips peer_page ones; deleted questions are still
      // listed, with their deleted flag.
      auto rows = c.query(
          "SELECT q.id, q.kind, q.status, q.description, q.deleted, "
          "(SELECT COUNT(*) FROM questions i WHERE i.parent_id = q.id) FROM questions q "
          "WHERE q.course_id = ? AND q.parent_id IS NULL AND q.kind <> 'peer_page' "
          "ORDER BY q.id");
      rows.with(course);
      while (rows.step()) {
        Json clicker = Json::object({{"id", idText(rows.integer(0))},
                                     {"kind", rows.text(1)},
                                     {"status", rows.text(2)},
                                     {"description", rows.text(3)},
                                     {"deleted", Json(rows.integer(4) != 0)}});
        Json items = Json::array();
        // A nested query per clicker reads its items, ordered by position and then by id.
        auto children = c.query(
            "SELECT id, answer_type, description, scores FROM questions "
            "WHERE parent_id = ? ORDER BY position, id");
        children.with(rows.integer(0));
        while (children.step()) {
          items.push_back(Json::object({{"id", idText(children.integer(0))},
                                        {"type", children.text(1)},
                                        {"description", children.text(2)},
                                        {"scores", children.integer(3)}}));
        }
        clicker.set("items", std::move(items));
        list.push_back(std::move(clicker));
      }
      Json reply = statusReply(status::kOK);
      reply.set("clickers", std::move(list));
      return reply;
    });
  } catch (const TeachingError& e) {
    return statusReply(e.what());
  }
}

// kind selects the mail_log rows. The reply key is "resets" for "reset" and "codes" for any other
// kind.
Json Admin::letters(const Call&, const char* kind) {
  return context_.database.read([&](Connection& c) {
    Json list = Json::array();
    auto rows = c.query(
        "SELECT email, user_id, code, message, created_at, used_at FROM mail_log WHERE kind = ? "
        "ORDER BY id");
    rows.with(kind);
    while (rows.step()) {
      // used becomes true once used_at holds a value, which activate sets for activation letters.
      list.push_back(Json::object({{"email", rows.text(0)},
                                   {"user_id", idText(rows.integer(1))},
                                   {"code", rows.text(2)},
                                   {"message", rows.text(3)},
                                   {"created_at", rows.text(4)},
                                   {"used", Json(!rows.isNull(5))}}));
    }
    Json reply = statusReply(status::kOK);
    reply.set(std::string(kind) == "reset" ? "resets" : "codes", std::move(list));
    return reply;
  });
}

}  // namespace kavro::server
