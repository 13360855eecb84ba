#pragma once

#include "server/Authorization.h"
#include "server/Call.h"
#include "server/Router.h"
#include "server/ServiceContext.h"

namespace kavro::server {

// The course forum: the teacher's announcements and the students' discussions with
// their replies and attached files. Students may start discussions and reply to them
// only in a course whose forum_reply is "YES" ("not allowed" otherwise); announcements
// take no replies.
class Forum {
 public:
  static constexpr std::size_t kMaxTitle = 500;
  static constexpr std::size_t kMaxContent = 20000;

  explicit Forum(const ServiceContext& context) : context_(context), authorization_(context) {}
  void addTo(Router& router);

  Json getBulletinForumList(const Call& call);
  Json getForumReply(const Call& call);
  Json postForum(const Call& call);
  Json postForumReply(const Call& call);

 private:
  const ServiceContext& context_;
  Authorization authorization_;
};

}  // namespace kavro::server
