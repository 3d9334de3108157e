"""The replay list, shared by the level scene (from the victory screen) and the menu (from the
level map): the same panel and the same viewer's list fields in both."""
from ui import rect, text, call, button, panel

RV = "ReplayViewer"
REPLAY_SLOTS = 11  # the best and the last ten runs
LIST = "Canvas/ReplayList"


def rv(op, arg=None):
    return call(RV, "ReplayViewer", op, arg)


def replay_list():
    """The level's replays: the best, then the runs newest first, on an opaque card."""
    slots = [button("Slot%02d" % i, "RUN", [rv("Watch", i)], (0.5, 0.5), (0.5, 0.5),
                    (-320 if i < 6 else 320, 250 - 95 * (i if i < 6 else i - 6)), (580, 80), font=38)
             for i in range(REPLAY_SLOTS)]
    card = {"name": "Box", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (1320, 860)),
                                          {"type": "Image", "color": "#16213AFF"}]}
    return panel("ReplayList", [card,
                                text("Title", "REPLAYS", (0.5, 0.5), (0.5, 0.5), (0, 350), (1000, 110), font=64)]
                 + slots + [text("Note", "", (0.5, 0.5), (0.5, 0.5), (0, -270), (1200, 60), font=34,
                                 color="#FFB0A8FF"),
                            button("Close", "CLOSE", [rv("HideList")], (0.5, 0.5), (0.5, 0.5), (0, -350),
                                   (320, 90))], color="#000000C0")


def list_fields():
    """The viewer's fields that the list needs."""
    return {"replayList": LIST, "listSlots": [LIST + "/Slot%02d" % i for i in range(REPLAY_SLOTS)],
            "listNote": LIST + "/Note", "listTitle": LIST + "/Title"}
