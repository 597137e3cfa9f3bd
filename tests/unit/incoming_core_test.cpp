/*
 * Checks two decisions about an incoming MIDI message: which route its status byte and the two
 * learn flags select, and whether it matches the event stored for a given encoder in a bank image.
 */
#include <gtest/gtest.h>

#include "bank/default_bank.h"
#include "emulation/incoming.h"

using emulation::IncomingRoute;

TEST(IncomingRoute, StatusFirstThenLearnBoxes) {
  struct Case { int status; bool enc, butt; IncomingRoute route; };
  // The statuses sit on both sides of the routed range 0x90 to 0xEF. With both flags set the
  // encoder wins, and outside the range the flags change nothing.
  const Case cases[] = {
      {0x80, false, false, IncomingRoute::Ignore},      {0x8F, true, false, IncomingRoute::Ignore},
      {0x90, false, false, IncomingRoute::VirtualBox},  {0x90, true, false, IncomingRoute::LearnEncoder},
      {0xEF, false, true, IncomingRoute::LearnButton},  {0xEF, true, true, IncomingRoute::LearnEncoder},
      {0xF0, true, false, IncomingRoute::Ignore},       {0xF8, false, false, IncomingRoute::Ignore},
      {0xFF, false, true, IncomingRoute::Ignore},       {0x40, false, false, IncomingRoute::Ignore},
  };
  for (const Case& c : cases)
    EXPECT_EQ(emulation::RouteIncoming(c.status, c.enc, c.butt), c.route) << std::hex << c.status;
}

TEST(IncomingRoute, MatchesStatusAndFirstDataByte) {
  const bank::BankImage image = bank::DefaultBankImage();  // encoder n: 0xB0, n
  EXPECT_TRUE(emulation::CarriesEncoderEvent(image, 5, 0xB0, 5));
  EXPECT_FALSE(emulation::CarriesEncoderEvent(image, 5, 0xB1, 5));
  EXPECT_FALSE(emulation::CarriesEncoderEvent(image, 5, 0xB0, 6));
  EXPECT_FALSE(emulation::CarriesEncoderEvent(image, 5, 0x30, 5));  // the stored byte lacks bit 7
  // Encoder numbers -1 and 128 lie just outside 0 to 127 and must give false, not a match on
  // neighbouring bytes.
  EXPECT_FALSE(emulation::CarriesEncoderEvent(image, -1, 0xB0, 127));
  EXPECT_FALSE(emulation::CarriesEncoderEvent(image, 128, 0xB0, 0));
}
