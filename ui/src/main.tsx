import { createRoot } from "react-dom/client";
import { EditorApp } from "./EditorApp";
import "./styles/app.css";

createRoot(document.getElementById("root")!).render(<EditorApp />);
