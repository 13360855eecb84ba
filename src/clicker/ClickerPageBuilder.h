#pragma once

#include <cstddef>
#include <string_view>

#include "clicker/ClickerDocument.h"
#include "clicker/QuestionCardBuilder.h"

namespace kavro {

// What the page builder appends, block by block. The screen that shows a clicker
// document implements it; the blocks of peer evaluation and of evaluation results have
// empty defaults, so a page without them still builds every other block.
class ClickerPageSink {
 public:
  virtual ~ClickerPageSink() = default;

  virtual void addGroupInfo() = 0;
  // The need-grouping alert with its message key; the page is still built behind it.
  virtual void showNeedGroupingAlert(std::string_view messageKey) = 0;
  // A question card; `question` is the question or item it stands for (its picture and
  // sound), nothing for the card of a peer list.
  virtual void addQuestion(const QuestionCardContent& card, const ClickerQuestion* question) = 0;
  virtual void addEndBackgroundImageView() = 0;
  // A choice question or item, before its option rows, slider or result rows: its answer
  // starts empty.
  virtual void addChoiceQuestion(const ClickerQuestion& question) = 0;
  virtual void addOption(const ClickerQuestion& question, const ClickerOption& option) = 0;
  virtual void addEssay(const ClickerQuestion& question) = 0;
  virtual void addSendButton(std::string_view answeredTextKey) = 0;

  // Peer evaluation and evaluation results.
  virtual void addPeerRow(const PeerList& /*list*/, std::size_t /*index*/) {}
  virtual void addOwnResultHeader(const ClickerSheet& /*sheet*/) {}
  virtual void addPeerHeader(const ClickerSheet& /*sheet*/) {}
  virtual void addScoringSlider(const ClickerSheet& /*sheet*/, const ClickerQuestion& /*item*/) {}
  virtual void addResultRows(const ClickerQuestion& /*item*/) {}
  virtual void addReceivedComments(const ClickerQuestion& /*item*/) {}
};

// Turns a clicker document into the blocks of its page, in the fixed order of the page:
// for a peer list the group card, the evaluation's card and the peer rows; for a clicker
// the group card, the question or set card, the options, boxes, sliders or results of
// each item with the strips that close them, and the send button.
class ClickerPageBuilder {
 public:
  // Card titles are shown through `localizer`.
  ClickerPageBuilder(ClickerPageSink& sink, const Localizer& localizer)
      : sink_(sink), localizer_(localizer) {}

  void build(const ClickerDocument& document);

 private:
  void buildPeerList(const PeerList& list);
  void buildSheet(const ClickerSheet& sheet);
  void buildSingle(const ClickerSheet& sheet, bool firstCard);
  void buildSet(const ClickerSheet& sheet, bool firstCard);
  void buildItem(const ClickerSheet& sheet, const ClickerQuestion& item);

  ClickerPageSink& sink_;
  const Localizer& localizer_;
};

}  // namespace kavro
