#include "clicker/ClickerPageBuilder.h"

#include <cstdlib>
#include <string>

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
    if (list.needsGrouping) sink_.showNeedGroupingAlert("本同儕互評需要分組才能進行作答");
  }
  QuestionCardContent card;
  card.title = kindLabel(localizer_, QuestionKind::PeerEvaluation);
  card.text = list.title;
  card.firstCard = firstCard;
  sink_.addQuestion(card, nullptr);
  sink_.addEndBackgroundImageView();
  for (std::size_t i = 0; i < list.entries.size(); ++i) sink_.addPeerRow(list, i);
}

void ClickerPageBuilder::buildSheet(const ClickerSheet& sheet) {
  bool firstCard = true;
  if (sheet.showsGroupCard()) {
    sink_.addGroupInfo();
    firstCard = false;
  }
  if (sheet.showsNeedGroupingAlert()) sink_.showNeedGroupingAlert("本小題需要分組才能進行作答");
  if (sheet.isCombo) {
    buildSet(sheet, firstCard);
  } else {
    buildSingle(sheet, firstCard);
  }
  std::string_view answered = sheet.answeredTextKey();
  if (!answered.empty()) sink_.addSendButton(answered);
}

void ClickerPageBuilder::buildSingle(const ClickerSheet& sheet, bool firstCard) {
  const ClickerQuestion& question = sheet.question;
  QuestionCardContent card;
  card.title = kindLabel(localizer_, question.kind);
  card.text = question.description;
  card.firstCard = firstCard;
  card.reanswer = sheet.isReanswer;
  card.answered = sheet.voted || sheet.canBeModified;
  card.restriction = question.restriction;
  card.questionTag = question.id.tag;
  sink_.addQuestion(card, &question);
  if (question.isChoice()) {
    sink_.addChoiceQuestion(question);
    for (const ClickerOption& option : question.options) sink_.addOption(question, option);
  } else {
    sink_.addEssay(question);
  }
  sink_.addEndBackgroundImageView();
}

void ClickerPageBuilder::buildSet(const ClickerSheet& sheet, bool firstCard) {
  switch (sheet.mode()) {
    case SetMode::Result:
      sink_.addOwnResultHeader(sheet);
      break;
    case SetMode::Grading:
      sink_.addPeerHeader(sheet);
      break;
    case SetMode::Answering: {
      QuestionCardContent card;
      card.title = kindLabel(localizer_, sheet.setKind());
      card.text = sheet.question.description;
      card.firstCard = firstCard;
      card.reanswer = sheet.isReanswer;
      card.answered = sheet.voted || sheet.canBeModified;
      card.questionTag = sheet.question.id.tag;
      if (sheet.isQuiz) card.score = std::to_string(sheet.quizScore());
      sink_.addQuestion(card, &sheet.question);
      sink_.addEndBackgroundImageView();
      break;
    }
  }
  for (const ClickerQuestion& item : sheet.items) buildItem(sheet, item);
}

void ClickerPageBuilder::buildItem(const ClickerSheet& sheet, const ClickerQuestion& item) {
  const SetMode mode = sheet.mode();
  QuestionCardContent card;
  card.title = item.title(localizer_);
  card.text = item.description;
  card.restriction = item.restriction;
  card.questionTag = item.id.tag;
  if (mode == SetMode::Result) {
    if (item.kind == QuestionKind::Scoring) {
      card.averagePoint = std::strtod(item.averagePoint.c_str(), nullptr);
    } else if (item.kind == QuestionKind::Comment) {
      card.commentCount = static_cast<int>(item.comments.size());
    }
  } else if (mode == SetMode::Grading && item.kind == QuestionKind::Scoring) {
    // The card's score label, which the scoring slider fills with the chosen score.
    card.averagePoint = 0;
  } else if (sheet.isQuiz && item.scores) {
    card.score = std::to_string(*item.scores);
  }
  sink_.addQuestion(card, &item);

  if (item.essay) {
    if (mode == SetMode::Result) {
      sink_.addReceivedComments(item);
    } else {
      sink_.addEssay(item);
    }
  } else {
    sink_.addChoiceQuestion(item);
    if (mode == SetMode::Grading) {
      sink_.addScoringSlider(sheet, item);
    } else if (mode == SetMode::Result) {
      sink_.addResultRows(item);
    } else {
      for (const ClickerOption& option : item.options) sink_.addOption(item, option);
    }
  }
  sink_.addEndBackgroundImageView();
}

}  // namespace kavro
