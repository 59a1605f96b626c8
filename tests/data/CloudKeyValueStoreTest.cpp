/*
 * Checks the local form of the cloud key-value store: reads that fall back to zero or false, and
 * synchronisation reported to listeners. Synchronize reports at once unless automatic completion
 * is off; the sync then stays pending until CompletePendingSync gives its outcome.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/CloudKeyValueStore.h"

TEST(CloudKeyValueStore, AbsentKeysReadAsZeroAndFalse) {
    platform::LocalCloudKeyValueStore store;
    EXPECT_EQ(store.GetLong("Star"), 0);
    EXPECT_FALSE(store.GetBool("IsCanRead"));
    EXPECT_FALSE(store.HasKey("Star"));
    store.SetLong("Star", 9'000'000'000'000);
    store.SetBool("IsCanRead", true);
    store.SetLong("Zero", 0);
    EXPECT_EQ(store.GetLong("Star"), 9'000'000'000'000);
    EXPECT_TRUE(store.GetBool("IsCanRead"));
    // A stored 0 reads like an absent key, so HasKey is needed to tell them apart.
    EXPECT_TRUE(store.HasKey("Zero"));
    EXPECT_FALSE(store.GetBool("Zero"));
    store.SetBool("IsCanRead", false);
    EXPECT_TRUE(store.HasKey("IsCanRead"));
    EXPECT_FALSE(store.GetBool("IsCanRead"));
}

TEST(CloudKeyValueStore, SynchronisationRaisesItsCompletion) {
    platform::LocalCloudKeyValueStore store;
    std::vector<bool> outcomes;
    const int id = store.AddSyncListener([&](bool ok) { outcomes.push_back(ok); });
    store.Synchronize();
    EXPECT_EQ(outcomes, (std::vector<bool>{true}));

    store.SetAutoComplete(false);
    store.Synchronize();
    EXPECT_TRUE(store.IsSyncPending());
    EXPECT_EQ(outcomes.size(), 1u);
    store.CompletePendingSync(false);
    EXPECT_FALSE(store.IsSyncPending());
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false}));
    EXPECT_EQ(store.SyncCount(), 2);

    store.RemoveSyncListener(id);
    store.SetAutoComplete(true);
    store.Synchronize();
    EXPECT_EQ(outcomes.size(), 2u);
}

TEST(CloudKeyValueStore, ListenerMayRemoveItselfWhileCalled) {
    platform::LocalCloudKeyValueStore store;
    int calls = 0;
    int id = 0;
    // The lambda holds id by reference because the number is not known until AddSyncListener
    // returns. Removing a listener during its own call must not upset the notification under way.
    id = store.AddSyncListener([&](bool) {
        ++calls;
        store.RemoveSyncListener(id);
    });
    store.Synchronize();
    store.Synchronize();
    EXPECT_EQ(calls, 1);
}
