"""Widget helpers shared by the scene generators: rectangles, texts, buttons, panels and
scene-event calls, as the scene files spell them."""


def rect(amin, amax, pos=(0, 0), size=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def text(name, value, amin=(0.5, 0.5), amax=(0.5, 0.5), pos=(0, 0), size=(400, 80), font=48, color="#FFFFFFFF",
         active=True):
    o = {"name": name, "components": [rect(amin, amax, pos, size),
                                      {"type": "Text", "text": value, "fontSize": font, "alignment": "center",
                                       "color": color}]}
    if not active:
        o["active"] = False
    return o


def call(target, component, operation, arg=None):
    c = {"target": target, "component": component, "operation": operation}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, label, on_click, amin, amax, pos, size, color="#FFFFFFFF", extra=None, children=None, font=40):
    kids = [text("Label", label, (0, 0), (1, 1), font=font, color="#10131AFF")] if label else []
    return {"name": name, "components": [rect(amin, amax, pos, size), {"type": "Image", "color": color},
                                         {"type": "Button", "onClick": on_click}] + (extra or []),
            "children": kids + (children or [])}


def panel(name, children, color="#000000B0", active=False):
    o = {"name": name, "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": color}], "children": children}
    if not active:
        o["active"] = False
    return o
