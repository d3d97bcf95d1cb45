#include "tovel/framework/managed_state.h"

#include <gtest/gtest.h>

namespace tovel::framework {
namespace {

struct Slot {
  int value = 0;
};
struct Other {
  int value = 0;
};

TEST(ManagedStates, OneObjectPerTypeAndTheFirstStays) {
  ManagedStates states;
  EXPECT_EQ(states.find<Slot>(), nullptr);
  EXPECT_TRUE(states.add(Slot{1}));
  EXPECT_FALSE(states.add(Slot{2}));
  ASSERT_NE(states.find<Slot>(), nullptr);
  EXPECT_EQ(states.find<Slot>()->value, 1);
  EXPECT_EQ(states.find<Other>(), nullptr);
  // The object stays where it is: changes through one lookup show through the next.
  states.find<Slot>()->value = 5;
  EXPECT_EQ(states.find<Slot>()->value, 5);
}

}  // namespace
}  // namespace tovel::framework
