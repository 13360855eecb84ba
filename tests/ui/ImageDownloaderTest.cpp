/*
 * Tests the avatar loader with the image cache behind it. A call to
 * lazyLoadingForSpecificImageView either shows a cached picture at once, or shows a placeholder
 * and starts a GET keyed by the view's tag, or only shows the placeholder when that tag is already
 * taken or there is no cache. PictureWorld stands in for the network, the main loop, the file
 * system and the codec. Answering a transfer runs the loop, so that the completion decodes the
 * body, writes it as PNG under the URL's last part and hands the picture to the view registered
 * for that tag. Further cases cover cancelling, failures, the size and pixel limits, URL escaping,
 * unsafe file names and failed writes or decodes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/FakeImageCodec.h"
#include "support/ManualMainLoop.h"
#include "support/MemoryFileSystem.h"
#include "support/ScriptedHttpClient.h"
#include "ui/AvatarLoader.h"
#include "ui/ImageCache.h"
#include "ui/ImageDownloaderForTitleImage.h"

namespace kavro {
namespace {

using test::FakeImageCodec;
using test::ManualMainLoop;
using test::MemoryFileSystem;
using test::ScriptedHttpClient;

// The directory the cache lists and writes to; tests put files there directly to prefill the
// cache.
constexpr const char* kCacheDir = "/caches/imageCaches";

std::string cachePath(const std::string& name) {
  return std::string(kCacheDir) + "/" + name;
}

// Downloads are keyed by the view's tag, so each test picks its tags on purpose: a repeated tag to
// collide, and a fresh one for each independent request.
std::unique_ptr<ImageView> imageViewTagged(int tag) {
  auto view = std::make_unique<ImageView>(Rect(0, 0, 40, 40));
  view->setTag(tag);
  return view;
}

// A view showing a placeholder by name has no image, so it reads as "(none)" here.
std::string labelShown(const ImageView& view) {
  return view.image() ? FakeImageCodec::label(*view.image()) : std::string("(none)");
}

// One screen's avatar loader over the shared cache, with the network, the caches
// directory and the picture codec played by the test.
struct PictureWorld {
  // Members are built in declaration order, and each one is declared after everything it is given:
  // http uses loop, cache uses files and codec, the loader uses cache and http.
  ManualMainLoop loop;
  ScriptedHttpClient http{loop};
  MemoryFileSystem files;
  FakeImageCodec codec;
  ImageCache cache{files, codec};
  // Held by unique_ptr so a test can destroy the loader while a transfer is still open.
  std::unique_ptr<AvatarLoader> loader =
      std::make_unique<AvatarLoader>(&cache, http, AvatarLoader::kStudentDefaultIcon);

  // The directory is created first so that the cache's listing finds the file.
  void putInCache(const std::string& name, const std::string& bytes) {
    files.createDirectory(kCacheDir);
    files.files[cachePath(name)] = bytes;
  }
  // Runs the loop until idle so the completion's decoding, writing and showing are done before the
  // test checks them.
  void answer(std::size_t transfer, const std::string& body) {
    http.reply(transfer, body, 3);
    loop.runUntilIdle();
  }
  // Files of the cache directory and anything else written anywhere.
  std::vector<std::string> writtenPaths() const {
    std::vector<std::string> paths;
    for (const auto& [path, content] : files.files) paths.push_back(path);
    return paths;
  }
};

class ImageDownloaderTest : public ::testing::Test, public PictureWorld {};

// The cache looks a picture up by the URL's last path part only, so URLs on different hosts that
// both end in a17.png hit the same file.
TEST_F(ImageDownloaderTest, ACachedNameShowsAtOnceForEveryUrlEndingInItWithoutTheNetwork) {
  putInCache("a17.png", FakeImageCodec::file(2, 2, "cached", "PNG"));
  auto first = imageViewTagged(1);
  auto second = imageViewTagged(2);

  EXPECT_EQ(loader->lazyLoadingForSpecificImageView(*first, "http://host/avatars/a17.png"),
            AvatarLoader::Shown::FromCache);
  EXPECT_EQ(loader->lazyLoadingForSpecificImageView(*second, "https://other/x/y/a17.png"),
            AvatarLoader::Shown::FromCache);

  EXPECT_EQ(labelShown(*first), "cached");
  EXPECT_EQ(labelShown(*second), "cached");
  EXPECT_EQ(http.count(), 0u);
  EXPECT_TRUE(loader->imageDownloadsInProgress().empty());
}

TEST_F(ImageDownloaderTest, AnUncachedPictureShowsThePlaceholderThenTheDownloadAndIsCachedAsPng) {
  auto view = imageViewTagged(42);
  EXPECT_EQ(loader->lazyLoadingForSpecificImageView(*view, "http://host/u/me.jpg"),
            AvatarLoader::Shown::Downloading);
  // The placeholder is set by image name, so the view holds no decoded image.
  EXPECT_EQ(view->imageName(), "student_default_icon");
  EXPECT_EQ(view->image(), nullptr);

  ASSERT_EQ(http.count(), 1u);
  const HttpRequest& request = http.request(0);
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.url, "http://host/u/me.jpg");
  EXPECT_TRUE(request.headers.empty());  // no user, no token, nothing of ours
  EXPECT_TRUE(request.body.empty());
  // Transfers in progress are keyed by the tag as a string: tag 42 is stored under "42".
  const auto& downloader = *loader->imageDownloadsInProgress().at("42");
  EXPECT_EQ(downloader.linkType(), "loadImage");
  EXPECT_EQ(downloader.actorAvatarUrl(), "http://host/u/me.jpg");

  answer(0, FakeImageCodec::file(3, 2, "me"));

  EXPECT_EQ(labelShown(*view), "me");
  // Stored as PNG whatever the name says, and found from now on without the network.
  EXPECT_EQ(files.files.at(cachePath("me.jpg")), FakeImageCodec::file(3, 2, "me", "PNG"));
  auto later = imageViewTagged(43);
  EXPECT_EQ(loader->lazyLoadingForSpecificImageView(*later, "http://elsewhere/me.jpg"),
            AvatarLoader::Shown::FromCache);
  EXPECT_EQ(labelShown(*later), "me");
  EXPECT_EQ(http.count(), 1u);
}

TEST_F(ImageDownloaderTest, ATagIsFetchedOnceWhileTheMapLivesAndThePictureGoesToTheFirstView) {
  auto first = imageViewTagged(5);
  auto sameTag = imageViewTagged(5);
  loader->lazyLoadingForSpecificImageView(*first, "http://host/p/one.png");
  EXPECT_EQ(loader->lazyLoadingForSpecificImageView(*sameTag, "http://host/p/one.png"),
            AvatarLoader::Shown::Downloading);
  EXPECT_EQ(http.count(), 1u);

  answer(0, FakeImageCodec::file(1, 1, "one"));
  EXPECT_EQ(labelShown(*first), "one");
  // The second view with the same tag started no request and receives nothing, so it keeps its
  // placeholder.
  EXPECT_EQ(labelShown(*sameTag), "(none)");
  EXPECT_EQ(sameTag->imageName(), "student_default_icon");

  // Another, uncached URL for the same tag is not fetched either until the map is replaced.
  EXPECT_EQ(loader->lazyLoadingForSpecificImageView(*first, "http://host/p/two.png"),
            AvatarLoader::Shown::Placeholder);
  EXPECT_EQ(http.count(), 1u);
  loader->resetImageDownloadsInProgress();
  loader->lazyLoadingForSpecificImageView(*first, "http://host/p/two.png");
  EXPECT_EQ(http.count(), 2u);
}

TEST_F(ImageDownloaderTest, ACompletionAfterTheMapWasReplacedLeavesTheViewAlone) {
  auto view = imageViewTagged(9);
  loader->lazyLoadingForSpecificImageView(*view, "http://host/p/old.png");
  loader->resetImageDownloadsInProgress();
  // The reloaded list asks again for the same tag, with a newer picture.
  loader->lazyLoadingForSpecificImageView(*view, "http://host/p/new.png");
  ASSERT_EQ(http.count(), 2u);

  // The old transfer's tag now belongs to the newer transfer, so the old picture is not shown,
  // though it is still written to the cache.
  answer(0, FakeImageCodec::file(1, 1, "old"));
  EXPECT_EQ(labelShown(*view), "(none)");
  EXPECT_EQ(view->imageName(), "student_default_icon");
  // The stale picture still fills the cache.
  EXPECT_TRUE(files.files.count(cachePath("old.png")));

  answer(1, FakeImageCodec::file(1, 1, "new"));
  EXPECT_EQ(labelShown(*view), "new");
}

TEST_F(ImageDownloaderTest, CancellingAllStopsEveryTransferAndKeepsTheTagsTaken) {
  auto a = imageViewTagged(1);
  auto b = imageViewTagged(2);
  loader->lazyLoadingForSpecificImageView(*a, "http://host/a.png");
  loader->lazyLoadingForSpecificImageView(*b, "http://host/b.png");
  // The first transfer receives part of its body before the cancel. That partial data is never
  // written, as the empty file system below confirms.
  http.respond(0).data(0, FakeImageCodec::file(1, 1, "a"));
  loop.runUntilIdle();

  loader->cancelAllImageDownloader();
  EXPECT_TRUE(http.transfer(0).cancelled);
  EXPECT_TRUE(http.transfer(1).cancelled);
  // Cancelling keeps both entries, so asking again for tag 1 starts no new request.
  EXPECT_EQ(loader->imageDownloadsInProgress().size(), 2u);

  loader->lazyLoadingForSpecificImageView(*a, "http://host/a.png");
  EXPECT_EQ(http.count(), 2u);
  EXPECT_EQ(a->imageName(), "student_default_icon");
  EXPECT_TRUE(files.files.empty());
}

TEST_F(ImageDownloaderTest, AFailedTransferKeepsThePlaceholderAndWritesNothing) {
  auto view = imageViewTagged(3);
  int told = 0;
  loader->on_image_downloaded = [&](ImageView&, const ImagePtr&, ExpandImage) { ++told; };
  loader->lazyLoadingForSpecificImageView(*view, "http://host/a.png");
  // Data arrives and then the transfer fails, so the partial bytes are neither decoded nor
  // written, and the callback is not called.
  http.respond(0).data(0, "JPG 1x1 ha").fail(0);
  loop.runUntilIdle();

  EXPECT_EQ(view->imageName(), "student_default_icon");
  EXPECT_EQ(view->image(), nullptr);
  EXPECT_EQ(told, 0);
  EXPECT_TRUE(files.files.empty());
}

TEST_F(ImageDownloaderTest, ABodyBeyondTheDownloadLimitIsStoppedAndWritesNothing) {
  auto view = imageViewTagged(3);
  int told = 0;
  loader->on_image_downloaded = [&](ImageView&, const ImagePtr&, ExpandImage) { ++told; };
  loader->lazyLoadingForSpecificImageView(*view, "http://host/huge.png");
  const std::size_t half = ImageDownloaderForTitleImage::kMaxDownloadBytes / 2;
  // Two chunks whose total passes kMaxDownloadBytes. The loader cancels the transfer, and the
  // finish that follows shows and writes nothing.
  http.respond(0)
      .data(0, "JPG 1x1 big" + std::string(half, ' '))
      .data(0, std::string(half, ' '))  // one byte over, with the 11 bytes above
      .finish(0);
  loop.runUntilIdle();

  EXPECT_TRUE(http.transfer(0).cancelled);
  EXPECT_EQ(view->imageName(), "student_default_icon");
  EXPECT_EQ(view->image(), nullptr);
  EXPECT_EQ(told, 0);
  EXPECT_TRUE(files.files.empty());
}

TEST_F(ImageDownloaderTest, BytesThatAreNoPictureLeaveTheViewEmptyAndWriteNothing) {
  auto view = imageViewTagged(3);
  std::vector<std::string> told;
  loader->on_image_downloaded = [&](ImageView& shown, const ImagePtr& image, ExpandImage) {
    told.push_back(std::to_string(shown.tag()) + (image ? " picture" : " none"));
  };
  loader->lazyLoadingForSpecificImageView(*view, "http://host/a.png");
  // A body that does not decode clears the placeholder name and reports a null image to the
  // callback, without even trying to write.
  answer(0, "<html>404 Not Found</html>");

  EXPECT_EQ(view->image(), nullptr);
  EXPECT_EQ(view->imageName(), "");
  EXPECT_EQ(told, std::vector<std::string>{"3 none"});
  EXPECT_TRUE(files.files.empty());
  EXPECT_EQ(files.writeAttempts, 0);
}

TEST_F(ImageDownloaderTest, PicturesBeyondFortyMegapixelsAreNotDecoded) {
  struct Case {
    int width, height;
    bool shown;
  };
  // 8000 × 5000 is exactly 40,000,000 pixels and is shown. 8000 × 5001 = 40,008,000 is refused,
  // and so is 100000 × 100000 = 10,000,000,000, which is larger than a 32-bit int can hold. The
  // limit is handed to the codec as its maximum pixel count.
  const std::vector<Case> cases = {
      {8000, 5000, true}, {8000, 5001, false}, {100000, 100000, false}};
  int tag = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    std::string name = "p" + std::to_string(++tag) + ".png";
    auto view = imageViewTagged(tag);
    loader->lazyLoadingForSpecificImageView(*view, "http://host/" + name);
    // The newest transfer is always the last one, so count - 1 answers it.
    answer(http.count() - 1, FakeImageCodec::file(c.width, c.height, "big"));
    EXPECT_EQ(codec.lastMaxPixels, 40'000'000);
    EXPECT_EQ(view->image() != nullptr, c.shown);
    EXPECT_EQ(files.files.count(cachePath(name)) != 0, c.shown);
  }
}

// Through the loader: what is requested, and under which name the picture is kept.
TEST_F(ImageDownloaderTest, UrlsAreFetchedEscapedAsUtf8AndCachedUnderTheirLastPartAsSent) {
  struct Case {
    std::string url;
    std::string requested;
    std::string fileName;
  };
  // Characters outside the allowed set are sent percent-escaped as UTF-8 bytes, and a valid escape
  // such as %20 is kept as it is. A "%" not followed by two hex digits becomes %25: "100%.png" is
  // sent as "100%25.png". Query, fragment, brackets, userinfo, port and sub-delimiters pass
  // through unchanged. The cache name is the last part exactly as given, query included.
  const std::vector<Case> cases = {
      {"http://host/p/my photo 照片.png", "http://host/p/my%20photo%20%E7%85%A7%E7%89%87.png",
       "my photo 照片.png"},
      {"http://host/p/a%20b.png", "http://host/p/a%20b.png", "a%20b.png"},
      {"http://host/p/100%.png", "http://host/p/100%25.png", "100%.png"},
      {"http://host/p/%zz%4", "http://host/p/%25zz%254", "%zz%4"},
      {"http://host/p/a.png?v=2&s=[l]#f", "http://host/p/a.png?v=2&s=[l]#f", "a.png?v=2&s=[l]#f"},
      {"http://host/p/{x}|\"<>^`\\.gif", "http://host/p/%7Bx%7D%7C%22%3C%3E%5E%60%5C.gif",
       "{x}|\"<>^`\\.gif"},
      {"http://host/p/tab\there", "http://host/p/tab%09here", "tab\there"},
      {"http://user@h:8080/~a/-._!$'()*+,;=:@.png", "http://user@h:8080/~a/-._!$'()*+,;=:@.png",
       "-._!$'()*+,;=:@.png"},
  };
  int tag = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto view = imageViewTagged(++tag);
    loader->lazyLoadingForSpecificImageView(*view, c.url);
    ASSERT_EQ(http.count(), static_cast<std::size_t>(tag));
    EXPECT_EQ(http.lastRequest().url, c.requested);
    answer(http.count() - 1, FakeImageCodec::file(1, 1, c.fileName));
    EXPECT_EQ(labelShown(*view), c.fileName);
    EXPECT_TRUE(files.files.count(cachePath(c.fileName)));
    EXPECT_TRUE(cache.contains(c.fileName));
  }
  // One file per case, so no two names collided in the cache.
  EXPECT_EQ(files.files.size(), cases.size());
}

TEST_F(ImageDownloaderTest, NamesThatCouldLeaveOrHitTheCacheDirectoryAreShownButNeverWritten) {
  // The cases are an empty last part, "..", ".", a 256-character name and a name with an embedded
  // NUL. Each picture is still shown, but no write is attempted.
  const std::vector<std::string> urls = {
      "http://host/avatars/",
      "http://host/avatars/..",
      "http://host/avatars/.",
      "http://host/" + std::string(256, 'a'),
      std::string("http://host/a\0b.png", 19),
  };
  int tag = 0;
  for (const std::string& url : urls) {
    SCOPED_TRACE(url.substr(0, 40));
    for (int attempt = 0; attempt < 2; ++attempt) {
      // Asked for twice (a new tag each time): not cached, so fetched twice.
      auto view = imageViewTagged(++tag);
      EXPECT_EQ(loader->lazyLoadingForSpecificImageView(*view, url),
                AvatarLoader::Shown::Downloading);
      answer(http.count() - 1, FakeImageCodec::file(1, 1, "shown"));
      EXPECT_EQ(labelShown(*view), "shown");
    }
  }
  // Nothing was cached, so each URL was fetched both times: 2 per URL.
  EXPECT_EQ(http.count(), 2 * urls.size());
  EXPECT_EQ(files.writeAttempts, 0);
  EXPECT_TRUE(writtenPaths().empty());

  // The longest name a file may have is still cached.
  std::string longest(255, 'b');
  auto view = imageViewTagged(++tag);
  loader->lazyLoadingForSpecificImageView(*view, "http://host/" + longest);
  answer(http.count() - 1, FakeImageCodec::file(1, 1, "long"));
  EXPECT_EQ(writtenPaths(), std::vector<std::string>{cachePath(longest)});
}

TEST_F(ImageDownloaderTest, TheCacheListsItsDirectoryOnceAndKeepsItsIndexUpToDate) {
  putInCache("old.png", FakeImageCodec::file(1, 1, "old", "PNG"));
  // A file outside the cache directory is never indexed.
  files.files["/caches/elsewhere.png"] = FakeImageCodec::file(1, 1, "x", "PNG");
  EXPECT_TRUE(cache.contains("old.png"));
  EXPECT_FALSE(cache.contains("elsewhere.png"));
  EXPECT_FALSE(cache.contains("new.png"));

  auto view = imageViewTagged(1);
  loader->lazyLoadingForSpecificImageView(*view, "http://host/new.png");
  answer(0, FakeImageCodec::file(1, 1, "new"));
  EXPECT_TRUE(cache.contains("new.png"));
  EXPECT_EQ(cache.size(), 2u);
  // Only one directory listing happened: the newly written name was added to the index, which now
  // holds the old and new names (size 2).
  EXPECT_EQ(files.lists, 1);

  // A second cache over the same files (the next launch) finds both.
  ImageCache nextLaunch(files, codec);
  EXPECT_TRUE(nextLaunch.contains("old.png"));
  EXPECT_TRUE(nextLaunch.contains("new.png"));
}

TEST_F(ImageDownloaderTest, AWriteThatFailsLeavesTheNameUncachedSoItIsFetchedAgain) {
  // The picture is still shown, but a failed write keeps the name out of the index, so the next
  // request fetches it again.
  files.failWrites = true;
  auto view = imageViewTagged(1);
  loader->lazyLoadingForSpecificImageView(*view, "http://host/a.png");
  answer(0, FakeImageCodec::file(1, 1, "a"));
  EXPECT_EQ(labelShown(*view), "a");
  EXPECT_FALSE(cache.contains("a.png"));

  files.failWrites = false;
  auto again = imageViewTagged(2);
  EXPECT_EQ(loader->lazyLoadingForSpecificImageView(*again, "http://host/a.png"),
            AvatarLoader::Shown::Downloading);
  EXPECT_EQ(http.count(), 2u);
}

TEST_F(ImageDownloaderTest, ACacheFileThatNoLongerDecodesIsFetchedAgainAndReplaced) {
  // A cached file that fails to decode counts as missing. The fresh download then overwrites it
  // with PNG.
  putInCache("a.png", "truncated");
  auto view = imageViewTagged(1);
  EXPECT_EQ(loader->lazyLoadingForSpecificImageView(*view, "http://host/a.png"),
            AvatarLoader::Shown::Downloading);
  answer(0, FakeImageCodec::file(1, 1, "fresh"));
  EXPECT_EQ(files.files.at(cachePath("a.png")), FakeImageCodec::file(1, 1, "fresh", "PNG"));
}

TEST_F(ImageDownloaderTest, AViewOrScreenGoneBeforeTheCompletionIsNotTouched) {
  auto view = imageViewTagged(1);
  loader->lazyLoadingForSpecificImageView(*view, "http://host/a.png");
  // With the view gone, the completion only fills the cache.
  view.reset();
  answer(0, FakeImageCodec::file(1, 1, "a"));
  EXPECT_TRUE(cache.contains("a.png"));

  auto other = imageViewTagged(2);
  loader->lazyLoadingForSpecificImageView(*other, "http://host/b.png");
  // With the loader gone, the completion no longer reaches its views, but the picture is still
  // cached.
  loader.reset();
  answer(1, FakeImageCodec::file(1, 1, "b"));
  EXPECT_EQ(other->image(), nullptr);
  EXPECT_TRUE(cache.contains("b.png"));
}

TEST_F(ImageDownloaderTest, QuestionPicturesShowNothingWhileLoadingAndHearOfExpansion) {
  // With ShowNothing, a view with no URL gets the named placeholder, while one whose picture is
  // downloading is left blank. The ExpandImage value given with the request reaches the callback.
  AvatarLoader pictures(&cache, http, AvatarLoader::kLoadingPicture,
                        AvatarLoader::WhileDownloading::ShowNothing);
  std::vector<std::string> told;
  pictures.on_image_downloaded = [&](ImageView& view, const ImagePtr& image, ExpandImage expand) {
    told.push_back(std::to_string(view.tag()) + " " + FakeImageCodec::label(*image) +
                   (expand == ExpandImage::Yes ? " expand" : " inline"));
  };
  auto absent = imageViewTagged(1);
  auto question = imageViewTagged(2);
  EXPECT_EQ(pictures.lazyLoadingForSpecificImageView(*absent, std::nullopt),
            AvatarLoader::Shown::Placeholder);
  EXPECT_EQ(absent->imageName(), "loading");
  EXPECT_EQ(
      pictures.lazyLoadingForSpecificImageView(*question, "http://host/q.png", ExpandImage::Yes),
      AvatarLoader::Shown::Downloading);
  EXPECT_EQ(question->imageName(), "");
  EXPECT_EQ(question->image(), nullptr);

  answer(0, FakeImageCodec::file(600, 300, "q"));
  EXPECT_EQ(told, std::vector<std::string>{"2 q expand"});
  EXPECT_EQ(question->image()->size(), Size(600, 300));
}

TEST_F(ImageDownloaderTest, WithoutACacheOnlyPlaceholdersAreShown) {
  // With no cache, the loader only sets the placeholder and sends no request.
  AvatarLoader bare(nullptr, http, AvatarLoader::kStudentDefaultIcon);
  auto view = imageViewTagged(1);
  EXPECT_EQ(bare.lazyLoadingForSpecificImageView(*view, "http://host/a.png"),
            AvatarLoader::Shown::Placeholder);
  EXPECT_EQ(view->imageName(), "student_default_icon");
  EXPECT_EQ(http.count(), 0u);
}

}  // namespace
}  // namespace kavro
