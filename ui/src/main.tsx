import { createRoot } from "react-dom/client";
import { EditorApp } from "./EditorApp";
import "./styles/app.css";

// Screen readers pick their voice, and the page its glyph forms, from the language.
document.documentElement.lang = navigator.language || "en";

createRoot(document.getElementById("root")!).render(<EditorApp />);
