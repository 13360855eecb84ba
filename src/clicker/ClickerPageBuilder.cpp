/*
 * Walks a clicker document once, top to bottom, and places each block on the page in order. It
 * builds the question cards, their closing strips and the result rows itself, and hands every
 * block tied to answers, media, avatars or peers to the sink at the matching point. A peer list
 * becomes an optional group card, one evaluation card and one row per entry. A sheet becomes an
 * optional group card, then either one question or a set header followed by each item, then a send
 * button. Each block is placed at the current content height, so these calls must run in exactly
 * this order. `firstCard` is cleared once a group card sits above the first question card.
 */
#include "clicker/ClickerPageBuilder.h"

#include <cstdlib>
#include <string>

#include "clicker/EvaluationResultBuilder.h"

namespace kavro {

void ClickerPageBuilder::build(const ClickerDocument& document) {
  if (document.isPeerList()) {
    buildPeerList(document.peerList());
  } else {
    buildSheet(document.sheet());
  }
}

void ClickerPageBuilder::buildPeerList(const PeerList& list) {
  bool firstCard = true;
  if (list.isGroup) {
    sink_.addGroupInfo();
    firstCard = false;
    // The alert comes only with a group peer list, and the rest of the page is still built behind
    // it.
    if (list.needsGrouping) sink_.showNeedGroupingAlert("本同儕互評需要分組才能進行作答");
  }
  QuestionCardContent card;
  card.title = kindLabel(page_.localizer(), QuestionKind::PeerEvaluation);
  card.text = list.title;
  card.firstCard = firstCard;
  // No question is passed, so the evaluation card gets no picture or sound.
  addQuestion(card, nullptr);
  QuestionCardBuilder::addEndBackgroundImageView(page_);
  // One row per entry, in list order, after the strip; the sink gets the whole list and the index.
  for (std::size_t i = 0; i < list.entries.size(); ++i) sink_.addPeerRow(list, i);
}

void ClickerPageBuilder::buildSheet(const ClickerSheet& sheet) {
  bool firstCard = true;
  if (sheet.showsGroupCard()) {
    sink_.addGroupInfo();
    firstCard = false;
  }
  // The two checks are independent: an evaluation result shows the need-grouping alert without a
  // group card.
  if (sheet.showsNeedGroupingAlert()) sink_.showNeedGroupingAlert("本小題需要分組才能進行作答");
  if (sheet.isCombo) {
    buildSet(sheet, firstCard);
  } else {
    buildSingle(sheet, firstCard);
  }
  std::string_view answered = sheet.answeredTextKey();
  // An empty key, which an evaluation result gives, means the page has no send button.
  if (!answered.empty()) sink_.addSendButton(answered);
}

void ClickerPageBuilder::buildSingle(const ClickerSheet& sheet, bool firstCard) {
  const ClickerQuestion& question = sheet.question;
  QuestionCardContent card;
  card.title = kindLabel(page_.localizer(), question.kind);
  card.text = question.description;
  card.firstCard = firstCard;
  card.reanswer = sheet.isReanswer;
  // The answered mark needs both the sink's consent and a sheet that is voted, or answered and
  // still modifiable.
  card.answered = sink_.showsAnsweredMark() && (sheet.voted || sheet.canBeModified);
  card.restriction = question.restriction;
  card.questionTag = question.id.tag;
  addQuestion(card, &question);
  // A choice question is announced to the sink first, so its answer starts empty, then gets its
  // option rows and the closing endOptions call; an essay gets only its box.
  if (question.isChoice()) {
    sink_.addChoiceQuestion(question);
    addOptions(question);
  } else {
    sink_.addEssay(question);
  }
  QuestionCardBuilder::addEndBackgroundImageView(page_);
}

void ClickerPageBuilder::buildSet(const ClickerSheet& sheet, bool firstCard) {
  // A result or grading page puts a header for the student or the selected peer where the set's
  // card would go; only an answering page shows the set card.
  switch (sheet.mode()) {
    case SetMode::Result:
      sink_.addOwnResultHeader(sheet);
      break;
    case SetMode::Grading:
      sink_.addPeerHeader(sheet);
      break;
    case SetMode::Answering: {
      QuestionCardContent card;
      card.title = kindLabel(page_.localizer(), sheet.setKind());
      card.text = sheet.question.description;
      card.firstCard = firstCard;
      card.reanswer = sheet.isReanswer;
      card.answered = sink_.showsAnsweredMark() && (sheet.voted || sheet.canBeModified);
      card.questionTag = sheet.question.id.tag;
      // The card shows the summed item points; items with scores 2, 3 and absent give "5".
      if (sheet.isQuiz) card.score = std::to_string(sheet.quizScore());
      addQuestion(card, &sheet.question);
      QuestionCardBuilder::addEndBackgroundImageView(page_);
      break;
    }
  }
  for (const ClickerQuestion& item : sheet.items) buildItem(sheet, item);
}

void ClickerPageBuilder::buildItem(const ClickerSheet& sheet, const ClickerQuestion& item) {
  const SetMode mode = sheet.mode();
  QuestionCardContent card;
  card.title = item.title(page_.localizer());
  card.text = item.description;
  card.restriction = item.restriction;
  card.questionTag = item.id.tag;
  if (mode == SetMode::Result) {
    if (item.kind == QuestionKind::Scoring) {
      // strtod gives 0 for an empty or non-numeric average, so such a card shows 0.
      card.averagePoint = std::strtod(item.averagePoint.c_str(), nullptr);
    } else if (item.kind == QuestionKind::Comment) {
      card.commentCount = static_cast<int>(item.comments.size());
    }
  } else if (mode == SetMode::Grading && item.kind == QuestionKind::Scoring) {
    // The card's score label, which the scoring slider fills with the chosen score.
    card.averagePoint = 0;
  } else if (sheet.isQuiz && item.scores) {
    // Reached only when neither result case nor the grading-scoring case applies; a quiz item
    // without `scores` shows no points.
    card.score = std::to_string(*item.scores);
  }
  addQuestion(card, &item);

  // An essay item shows the comments received on a result page and an answer box otherwise; a
  // choice item gets a slider when grading, result rows on a result page, and option rows when
  // answering.
  if (item.essay) {
    if (mode == SetMode::Result) {
      EvaluationResultBuilder::addReceivedComments(page_, item);
    } else {
      sink_.addEssay(item);
    }
  } else {
    sink_.addChoiceQuestion(item);
    if (mode == SetMode::Grading) {
      sink_.addScoringSlider(sheet, item);
    } else if (mode == SetMode::Result) {
      EvaluationResultBuilder::addResultRows(page_, item);
    } else {
      addOptions(item);
    }
  }
  QuestionCardBuilder::addEndBackgroundImageView(page_);
}

void ClickerPageBuilder::addQuestion(const QuestionCardContent& card,
                                     const ClickerQuestion* question) {
  // The card goes first so the picture and sound land under it.
  QuestionCardBuilder::addQuestion(page_, card);
  if (question) sink_.addQuestionMedia(*question);
}

void ClickerPageBuilder::addOptions(const ClickerQuestion& question) {
  for (const ClickerOption& option : question.options) sink_.addOption(question, option);
  // Called even for a question without options, since the sink expects one call per question.
  sink_.endOptions(question);
}

}  // namespace kavro
