#pragma once

#include <cstddef>
#include <string_view>

#include "clicker/ClickerDocument.h"
#include "clicker/ClickerPage.h"
#include "clicker/QuestionCardBuilder.h"

namespace kavro {

// The blocks of a page that depend on the state of whoever shows it: the answers, the
// unsent copies, the media and the avatars. The builder places every other block (the
// question cards, the strips that close them, the rows of an evaluation result) itself.
// The blocks of peer evaluation have empty defaults, so a page without them still builds
// every other block.
class ClickerPageSink {
 public:
  virtual ~ClickerPageSink() = default;

  virtual void addGroupInfo() = 0;
  // The need-grouping alert with its message key; the page is still built behind it.
  virtual void showNeedGroupingAlert(std::string_view messageKey) = 0;
  // Under the card just placed for `question`: its picture and sound.
  virtual void addQuestionMedia(const ClickerQuestion& question) = 0;
  // A choice question or item, before its option rows, slider or result rows: its answer
  // starts empty.
  virtual void addChoiceQuestion(const ClickerQuestion& question) = 0;
  virtual void addOption(const ClickerQuestion& question, const ClickerOption& option) = 0;
  // After the last option row of a question (once per question, also for a question
  // without options): every option the question's answer may name is known now.
  virtual void endOptions(const ClickerQuestion& question) = 0;
  virtual void addEssay(const ClickerQuestion& question) = 0;
  virtual void addSendButton(std::string_view answeredTextKey) = 0;
  // Whether the first card may carry the answered mark ("已作答"): a page that is looked
  // back on, not answered, never shows it.
  virtual bool showsAnsweredMark() const { return true; }

  // Peer evaluation.
  virtual void addPeerRow(const PeerList& /*list*/, std::size_t /*index*/) {}
  virtual void addOwnResultHeader(const ClickerSheet& /*sheet*/) {}
  virtual void addPeerHeader(const ClickerSheet& /*sheet*/) {}
  virtual void addScoringSlider(const ClickerSheet& /*sheet*/, const ClickerQuestion& /*item*/) {}
};

// Turns a clicker document into the blocks of its page, in the fixed order of the page:
// for a peer list the group card, the evaluation's card and the peer rows; for a clicker
// the group card, the question or set card, the options, boxes, sliders or results of
// each item with the strips that close them, and the send button.
class ClickerPageBuilder {
 public:
  ClickerPageBuilder(ClickerPage& page, ClickerPageSink& sink) : page_(page), sink_(sink) {}

  void build(const ClickerDocument& document);

 private:
  void buildPeerList(const PeerList& list);
  void buildSheet(const ClickerSheet& sheet);
  void buildSingle(const ClickerSheet& sheet, bool firstCard);
  void buildSet(const ClickerSheet& sheet, bool firstCard);
  void buildItem(const ClickerSheet& sheet, const ClickerQuestion& item);
  void addQuestion(const QuestionCardContent& card, const ClickerQuestion* question);
  void addOptions(const ClickerQuestion& question);

  ClickerPage& page_;
  ClickerPageSink& sink_;
};

}  // namespace kavro
