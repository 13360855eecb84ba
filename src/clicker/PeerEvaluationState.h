#pragma once

#include <map>
#include <string>
#include <vector>

#include "clicker/ClickerDocument.h"

namespace kavro {

// What the live question screen remembers about a peer evaluation between the peer list
// and the sub-page opened from it. The rows fill the name and avatar of every entry; the
// sub-page's header reads those of the entry that was opened.
struct PeerEvaluationState {
  struct Peer {
    std::string name;
    std::string avatarUrl;
  };

  // Peer id (text) to name and avatar (`peerNameAndAvatarUrlDictionary`).
  std::map<std::string, Peer> peerNameAndAvatarUrlDictionary;
  // The id of the entry opened last.
  std::string selectedPeerID;
  // Grading page: the score scale (options) of each scoring item by item id, and the
  // wording of the scores (element n - 1 words score n).
  std::map<std::string, std::vector<ClickerOption>> evaluationOptionsForOneQuestionID;
  std::vector<std::string> evaluationScoreDescription;

  // The selected entry's name and avatar; empty when the entry is unknown.
  Peer selectedPeer() const {
    auto found = peerNameAndAvatarUrlDictionary.find(selectedPeerID);
    return found == peerNameAndAvatarUrlDictionary.end() ? Peer{} : found->second;
  }
  // The list's rows are gone with the page; the opened entry stays for its sub-page.
  void reset() {
    peerNameAndAvatarUrlDictionary.clear();
    evaluationOptionsForOneQuestionID.clear();
    evaluationScoreDescription.clear();
  }
};

}  // namespace kavro
