// User data of a movie or a track as the resource holds it, in the host's form.
#pragma once

#include "base/ByteCursor.h"
#include "host/HostTypes.h"
#include "platform/movie/UserData.h"

namespace lvp::resource {

// Adds the items of a user data atom after those `userData` has. An item whose type begins with
// 0xA9 and whose payload is a sequence of text records {length (16), language (16), text}, each
// language once, becomes an item of texts; every other item keeps its payload as bytes. Fewer
// than 8 zero bytes may end the atom. -2002 for an item header that does not fit or other bytes
// after the last item.
[[nodiscard]] lv::OSErr AddUserData(lv::ByteCursor udta, lv::UserDataRecord& userData);

}  // namespace lvp::resource
