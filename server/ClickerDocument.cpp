/*
 * Builds the JSON the client shows for a clicker, reading everything through the connection c_,
 * the call call_ (used for media URLs) and the viewer userId_. build sends an evaluation to
 * peerList, the list of grading pages, and anything else to clicker, which wraps question.
 * question fills answer fields through addAnswerFields, directly for a single question or once per
 * item of a set or grading page. buildResult instead shows the votes others gave on a grading
 * page, with an average from pageAverage and a rank against the evaluation's other pages.
 */
#include "server/ClickerDocument.h"

#include <cstdio>
#include <set>

#include "server/Groups.h"
#include "server/People.h"
#include "server/Reply.h"
#include "service/JsonCodec.h"

namespace kavro::server {

namespace {

// Reads an option label as a point value. A label of digits only gives its number, so "4" gives 4,
// while an empty label, any non-digit or a value past one million gives 0.
int labelValue(const std::string& label) {
  int value = 0;
  for (char ch : label) {
    if (ch < '0' || ch > '9') return 0;
    value = value * 10 + (ch - '0');
    if (value > 1000000) return 0;
  }
  return value;
}

// score_description is stored as JSON text; a missing value, or one that does not yield an array,
// becomes an empty array.
Json scoreDescription(const QuestionRow& q) {
  if (!q.scoreDescription) return Json::array();
  Json parsed = JSONValue(*q.scoreDescription);
  return parsed.isArray() ? parsed : Json::array();
}

}  // namespace

// Prints two decimals, then trims trailing zeros and a bare point. So 2.5 prints "2.50" and
// becomes "2.5", and 3.0 becomes "3". A small negative such as -0.001 prints "-0.00", trims to
// "-0" and is returned as "0".
std::string ClickerDocument::averageText(double average) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", average);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

Json ClickerDocument::build(const QuestionRow& clicker) {
  if (clicker.kind == "evaluation") return peerList(clicker);
  // A clicker with no governing row in the store governs itself.
  auto governing = ClickerStore::governing(c_, clicker).value_or(clicker);
  Json reply = statusReply(status::kOK);
  reply.set("clicker", this->clicker(clicker, governing));
  return reply;
}

void ClickerDocument::addMedia(Json& target, const QuestionRow& q) const {
  // Each field is added only when call_.url yields a URL for the stored path.
  if (auto url = call_.url(q.imgPath)) target.set("img_url", *url);
  if (auto url = call_.url(q.soundPath)) target.set("sound_url", *url);
}

Json ClickerDocument::restriction(const QuestionRow& q) const {
  // Only multiple-choice questions with a restriction type get an object; everything else gets the
  // text "0".
  if (!q.isMultiple() || q.restrictType.empty()) return Json("0");
  return Json::object({{"restrict_type", q.restrictType}, {"restrict_num", q.restrictNum}});
}

void ClickerDocument::addGroupFields(Json& target, std::int64_t scopeId) {
  auto groupId = Groups::groupOf(c_, userId_, scopeId);
  // Without a group, the viewer gets no partners and group_id "0".
  target.set("partners", groupId ? Groups::partners(c_, call_, *groupId) : Json::array());
  target.set("group_id", groupId ? idText(*groupId) : Json("0"));
}

Json ClickerDocument::clicker(const QuestionRow& clicker, const QuestionRow& governing) {
  bool answered = ClickerStore::answered(c_, userId_, clicker);
  bool open = governing.status == "running";
  // An answered clicker is locked once it stops running, or at once when re-answering is off. For
  // example, answered, running and re-answerable gives vote false and can-be-modified true; the
  // same clicker after closing gives vote true and can-be-modified false.
  bool locked = answered && (!open || !governing.isReanswer);
  Json doc = Json::object({{"vote", flag(locked)},
                           {"already_answered_and_can_be_modified", flag(answered && !locked)},
                           {"is_evaluation_result", flag(false)}});
  addGroupFields(doc, governing.id);
  doc.set("question", question(clicker, governing));
  return doc;
}

Json ClickerDocument::question(const QuestionRow& clicker, const QuestionRow& governing) {
  // Correctness is revealed only when the governing row is closed; while it is running or in
  // draft, every correctness flag is false.
  bool reveal = governing.status == "closed";
  Json q = Json::object({{"id", idText(clicker.id)}, {"description", clicker.description}});
  addMedia(q, clicker);
  q.set("is_reanswer", flag(governing.isReanswer));
  q.set("is_group", flag(governing.isGroup));
  q.set("is_quiz", flag(clicker.isQuiz));
  // belong_evaluation names the evaluation only for grading pages.
  q.set("belong_evaluation", clicker.kind == "peer_page" && clicker.evaluationId
                                 ? idText(*clicker.evaluationId)
                                 : Json("0"));
  if (clicker.kind == "question") {
    q.set("is_combo", flag(false));
    addAnswerFields(q, clicker, reveal, false);
    q.set("combos", Json::array());
    return q;
  }
  // Sets and grading pages blank the single-question fields at the top level and carry their
  // questions in combos, in the order ClickerStore::items returns them.
  q.set("is_combo", flag(true));
  q.set("is_multi", flag(false));
  q.set("is_essay", flag(false));
  q.set("click_restrict", "0");
  q.set("vote", "");
  q.set("votes", Json::array());
  q.set("options", Json::array());
  if (clicker.kind == "peer_page") q.set("score_description", scoreDescription(governing));
  Json combos = Json::array();
  for (const QuestionRow& item : ClickerStore::items(c_, clicker.id)) {
    Json entry = Json::object({{"id", idText(item.id)}, {"description", item.description}});
    addMedia(entry, item);
    // Items get quiz grades only when their parent clicker is a quiz.
    addAnswerFields(entry, item, reveal, clicker.isQuiz);
    combos.push_back(std::move(entry));
  }
  q.set("combos", std::move(combos));
  return q;
}

void ClickerDocument::addAnswerFields(Json& target, const QuestionRow& q, bool reveal, bool quiz) {
  // The viewer's stored answer supplies both the selection and any "other" texts shown below.
  StoredAnswer answer = ClickerStore::answer(c_, userId_, q.id);
  target.set("click_restrict", restriction(q));
  target.set("is_multi", flag(q.isMultiple()));
  target.set("is_essay", flag(q.isEssay()));

  Json votes = Json::array();
  for (const auto& choice : answer.choices) {
    votes.push_back(Json::object({{"clicker_option_id", idText(choice.optionId)}}));
  }
  if (q.isEssay()) {
    target.set("vote", answer.essayText.value_or(""));
  } else {
    // vote holds the essay text, or the first chosen option id in stored order; votes lists every
    // chosen option.
    target.set("vote", answer.choices.empty() ? Json("") : idText(answer.choices.front().optionId));
  }
  target.set("votes", std::move(votes));

  Json options = Json::array();
  Json correct = Json::array();
  std::set<std::int64_t> correctIds;
  for (const OptionRow& option : ClickerStore::options(c_, q.id)) {
    const StoredAnswer::Choice* chosen = answer.choice(option.id);
    Json entry = Json::object(
        {{"id", idText(option.id)}, {"description", option.description}, {"index", option.label}});
    if (auto url = call_.url(option.imgPath)) entry.set("img_url", *url);
    entry.set("other", flag(option.isOther));
    // answer carries the viewer's text for an "other" option they chose, and is empty otherwise.
    entry.set("answer", chosen && chosen->otherText ? *chosen->otherText : std::string());
    entry.set("correctness", flag(reveal && option.isCorrect));
    if (reveal && option.isCorrect) {
      correct.push_back(idText(option.id));
      correctIds.insert(option.id);
    }
    options.push_back(std::move(entry));
  }
  target.set("options", std::move(options));

  std::set<std::int64_t> chosenIds;
  for (const auto& choice : answer.choices) chosenIds.insert(choice.optionId);
  // question_correct needs the chosen set to equal the revealed correct set exactly. With correct
  // {3, 5}, choices 5 and 3 give true and 3 alone gives false; before closing, the correct set is
  // empty, so the result is always false.
  target.set("question_correct", flag(!correctIds.empty() && chosenIds == correctIds));
  target.set("correct_array", std::move(correct));
  target.set("scores", q.scores);
  if (quiz) {
    auto grade = ClickerStore::grade(c_, userId_, q.id);
    // A quiz item with no grade gets null.
    target.set("get_scores", grade ? Json(*grade) : Json::null());
  }
}

Json ClickerDocument::peerList(const QuestionRow& evaluation) {
  std::set<std::int64_t> groupMembers;
  // Members of the viewer's group in this evaluation, the viewer excluded, decide which pages go
  // below the divide line.
  auto groupId = Groups::groupOf(c_, userId_, evaluation.id);
  if (groupId) {
    auto rows = c_.query("SELECT user_id FROM group_members WHERE group_id = ? AND user_id <> ?");
    rows.with(*groupId, userId_);
    while (rows.step()) groupMembers.insert(rows.integer(0));
  }

  struct Entry {
    std::int64_t pageId, targetId;
  };
  std::vector<Entry> mine, outside, inside;
  auto pages = c_.query(
      "SELECT id, target_user_id FROM questions WHERE evaluation_id = ? AND kind = 'peer_page' "
      "AND deleted = 0 ORDER BY position, id");
  pages.with(evaluation.id);
  // Pages are split into the viewer's own page, the pages of students outside the group and the
  // pages of group mates; each list keeps the query's position order.
  while (pages.step()) {
    Entry entry{pages.integer(0), pages.integer(1)};
    if (entry.targetId == userId_) {
      mine.push_back(entry);
    } else if (groupMembers.count(entry.targetId)) {
      inside.push_back(entry);
    } else {
      outside.push_back(entry);
    }
  }

  Json peers = Json::array();
  auto add = [&](const Entry& entry) {
    auto person = Person::load(c_, entry.targetId);
    // is_evaluated is true when the viewer has any answer to an item of that page.
    bool evaluated = c_.integerValue(
                           "SELECT 1 FROM answers a JOIN questions q ON q.id = a.question_id "
                           "WHERE a.user_id = ? AND q.parent_id = ? LIMIT 1",
                           userId_, entry.pageId)
                         .has_value();
    Json peer = Json::object(
        {{"id", idText(entry.pageId)}, {"peer_name", person ? person->fullName() : std::string()}});
    if (person) {
      if (auto icon = call_.url(person->profileIcon)) peer.set("profile_icon", *icon);
    }
    peer.set("is_mine", flag(entry.targetId == userId_));
    peer.set("is_evaluated", Json(evaluated));
    peer.set("belong_user", idText(entry.targetId));
    peers.push_back(std::move(peer));
  };
  for (const Entry& e : mine) add(e);
  for (const Entry& e : outside) add(e);
  for (const Entry& e : inside) add(e);
  // divide_line_position is the index where the group mates' pages begin. One own page and three
  // outside pages put it at 4; with no group mates it is 0.
  int divide = inside.empty() ? 0 : static_cast<int>(mine.size() + outside.size());

  Json reply = statusReply(status::kOK);
  reply.set("is_evaluation", flag(true));
  reply.set("id", idText(evaluation.id));
  reply.set("title", evaluation.description);
  reply.set("divide_line_position", divide);
  reply.set("evaluation_questions", std::move(peers));
  reply.set("is_group", flag(evaluation.isGroup));
  addGroupFields(reply, evaluation.id);
  return reply;
}

Json ClickerDocument::resultItem(const QuestionRow& item, std::int64_t targetUserId,
                                 double* average) {
  // The fields mirror a question but show everyone else's answers; targetUserId's own answers are
  // left out of both essays and vote counts.
  Json entry = Json::object({{"id", idText(item.id)}, {"description", item.description}});
  addMedia(entry, item);
  entry.set("click_restrict", "0");
  entry.set("is_multi", flag(false));
  entry.set("is_essay", flag(item.isEssay()));
  entry.set("vote", "");
  entry.set("votes", Json::array());
  entry.set("scores", item.scores);
  if (item.isEssay()) {
    Json comments = Json::array();
    // Essay items list every other non-empty text, the earliest updated first, with no names
    // attached.
    auto rows = c_.query(
        "SELECT essay_text FROM answers WHERE question_id = ? AND user_id <> ? AND "
        "essay_text IS NOT NULL AND essay_text <> '' ORDER BY updated_at, user_id");
    rows.with(item.id, targetUserId);
    while (rows.step()) comments.push_back(Json::object({{"answer", rows.text(0)}}));
    entry.set("options", Json::array());
    entry.set("vote_essay_result_array", std::move(comments));
    return entry;
  }
  Json options = Json::array();
  long long total = 0, count = 0;
  for (const OptionRow& option : ClickerStore::options(c_, item.id)) {
    auto votes = c_.integerValue(
                       "SELECT COUNT(*) FROM answer_choices WHERE question_id = ? AND "
                       "option_id = ? AND user_id <> ?",
                       item.id, option.id, targetUserId)
                     .value_or(0);
    int points = labelValue(option.label);
    // Each vote is worth its option label's number. For example, labels "1" and "5" with 2 and 1
    // votes give a total of 7 over 3 votes, a mean of 2.333…, shown as "2.33".
    total += votes * points;
    count += votes;
    options.push_back(Json::object({{"id", idText(option.id)},
                                    {"description", option.description},
                                    {"index", option.label},
                                    {"other", flag(false)},
                                    {"answer", ""},
                                    {"votes", votes},
                                    {"points", points}}));
  }
  double mean = count ? static_cast<double>(total) / static_cast<double>(count) : 0.0;
  // The out value is -1 when nobody voted, while the shown text is 0; buildResult passes nullptr.
  if (average) *average = count ? mean : -1.0;
  entry.set("options", std::move(options));
  entry.set("average_point", averageText(mean));
  return entry;
}

// Averages the per-item means of a grading page, each item counting equally whatever its number of
// votes. Essay items and items with no votes are skipped, and a page with none left scores 0. For
// example, item means 4 and 2 give 3.
double ClickerDocument::pageAverage(const QuestionRow& page) {
  double sum = 0;
  int scored = 0;
  for (const QuestionRow& item : ClickerStore::items(c_, page.id)) {
    if (item.isEssay()) continue;
    // Here the mean comes from the database casting each label to an integer, over every vote
    // except the target's own.
    auto row = c_.query(
        "SELECT AVG(CAST(o.label AS INTEGER)) FROM answer_choices a JOIN options o "
        "ON o.id = a.option_id WHERE a.question_id = ? AND a.user_id <> ?");
    row.with(item.id, page.targetUserId.value_or(0));
    if (row.step() && !row.isNull(0)) {
      sum += row.real(0);
      ++scored;
    }
  }
  return scored ? sum / scored : 0.0;
}

Json ClickerDocument::buildResult(const QuestionRow& page) {
  auto evaluation = ClickerStore::governing(c_, page).value_or(page);
  std::int64_t target = page.targetUserId.value_or(0);

  // The rank counts the other live pages of the same evaluation whose average is strictly higher,
  // so ties share a rank: an average of 3 against others of 4, 3 and 2 gives rank 2.
  double mine = pageAverage(page);
  int rank = 1;
  auto pages = c_.query(
      "SELECT id FROM questions WHERE evaluation_id = ? AND kind = 'peer_page' AND deleted = 0 "
      "AND id <> ?");
  pages.with(evaluation.id, page.id);
  std::vector<std::int64_t> others;
  while (pages.step()) others.push_back(pages.integer(0));
  for (std::int64_t other : others) {
    // Each other page is reloaded so that its own target's votes are excluded from its average.
    if (auto row = ClickerStore::question(c_, other); row && pageAverage(*row) > mine) ++rank;
  }

  // The page takes the evaluation's title, and its combos are the tallies built by resultItem, not
  // the viewer's answers.
  Json q = Json::object({{"id", idText(page.id)}, {"description", evaluation.description}});
  q.set("is_reanswer", flag(false));
  q.set("is_group", flag(evaluation.isGroup));
  q.set("is_quiz", flag(false));
  q.set("belong_evaluation", idText(evaluation.id));
  q.set("is_combo", flag(true));
  q.set("is_multi", flag(false));
  q.set("is_essay", flag(false));
  q.set("click_restrict", "0");
  q.set("vote", "");
  q.set("votes", Json::array());
  q.set("options", Json::array());
  q.set("average_point", averageText(mine));
  q.set("rank", std::to_string(rank));
  q.set("score_description", scoreDescription(evaluation));
  Json combos = Json::array();
  for (const QuestionRow& item : ClickerStore::items(c_, page.id)) {
    combos.push_back(resultItem(item, target, nullptr));
  }
  q.set("combos", std::move(combos));

  // A result is always shown as locked and not modifiable, and is marked as an evaluation result.
  Json doc = Json::object({{"vote", flag(true)},
                           {"already_answered_and_can_be_modified", flag(false)},
                           {"is_evaluation_result", flag(true)}});
  addGroupFields(doc, evaluation.id);
  doc.set("question", std::move(q));
  Json reply = statusReply(status::kOK);
  reply.set("clicker", std::move(doc));
  return reply;
}

}  // namespace kavro::server
